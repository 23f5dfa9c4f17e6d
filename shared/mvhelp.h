#pragma once

#include <QString>

class QObject;

// Registers a widget's or action's help text with the host's help manager (tool tip and
// what's-this); without a host application the text becomes the tool tip directly.
void mvSetOnlineHelp(QObject* object, const QString& text);

// The system's information box: caption "Vivanto", through the host's prompts.
void mvInformation(const QString& text);
