#pragma once

#include "dzprompts.h"

// The prompts of a run with no one to answer (a picture, a headless render): messages go to the
// error output as "dzhost: text", questions take their default button, and file, folder and text
// questions are cancelled. Nothing ever waits.
class DzConsolePrompts : public DzPrompts
{
public:
    void information(const QString& caption, const QString& text) override;
    void warning(const QString& caption, const QString& text) override;
    QMessageBox::StandardButton question(const QString& caption, const QString& text,
                                         QMessageBox::StandardButtons buttons,
                                         QMessageBox::StandardButton defaultButton) override;
    QString openFileName(const QString& caption, const QString& dir,
                         const QString& filter) override;
    QString saveFileName(const QString& caption, const QString& dir,
                         const QString& filter) override;
    QString existingDirectory(const QString& caption, const QString& dir) override;
    QString text(const QString& caption, const QString& label, const QString& initial,
                 bool* ok) override;
};
