#pragma once

#include <QPointer>
#include <QString>

class QWidget;

// Every message and file question the host window puts to the user goes through this, so the
// window can run without a person: tests install a responder that records and answers.
class DzHostPrompts
{
public:
    virtual ~DzHostPrompts() = default;

    // Tells the user that something failed; returns once it was seen.
    virtual void warn(const QString& caption, const QString& text) = 0;
    // A file to read, starting in dir (a folder or a file in it), offering the filter's types
    // ("Scenes (*.dzs);;All files (*)"). Empty when the user cancels.
    virtual QString openFileName(const QString& caption, const QString& dir,
                                 const QString& filter) = 0;
    // A file to write, as openFileName. The file need not exist. Empty when the user cancels.
    virtual QString saveFileName(const QString& caption, const QString& dir,
                                 const QString& filter) = 0;
};

// The Qt dialogs, modal over parent (which may be null, or go away before a question is asked).
class DzHostDialogPrompts : public DzHostPrompts
{
public:
    explicit DzHostDialogPrompts(QWidget* parent = nullptr);

    void warn(const QString& caption, const QString& text) override;
    QString openFileName(const QString& caption, const QString& dir,
                         const QString& filter) override;
    QString saveFileName(const QString& caption, const QString& dir,
                         const QString& filter) override;

private:
    QPointer<QWidget> m_parent;
};
