/*
 * Answers the warning and file questions with Qt's modal dialogs, each call waiting until the user
 * has closed the dialog.
 */
#include "dzhostprompts.h"

#include <QFileDialog>
#include <QMessageBox>
#include <QWidget>

DzHostDialogPrompts::DzHostDialogPrompts(QWidget* parent) : m_parent(parent) {}

void DzHostDialogPrompts::warn(const QString& caption, const QString& text)
{
    // m_parent turns null when its widget is destroyed, and the dialog then opens without a parent
    // instead of using a dangling pointer.
    QMessageBox::warning(m_parent, caption, text);
}

QString DzHostDialogPrompts::openFileName(const QString& caption, const QString& dir,
                                          const QString& filter)
{
    return QFileDialog::getOpenFileName(m_parent, caption, dir, filter);
}

QString DzHostDialogPrompts::saveFileName(const QString& caption, const QString& dir,
                                          const QString& filter)
{
    return QFileDialog::getSaveFileName(m_parent, caption, dir, filter);
}
