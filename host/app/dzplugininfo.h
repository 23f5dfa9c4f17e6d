#pragma once

#include <QString>

class DzPlugin;
struct QMetaObject;

// What kind of host object a registered class makes, by its host base class: "pane",
// "pane action", "action", "element data", "scene data", "host object" (any other DzBase), or
// "other".
QString dzClassKind(const QMetaObject* metaObject);

// The plug-in's definition as text: name, author, version (hex), description, then one line per
// registered class in registration order:
//     <position from 1>  <class name>  <kind>  <GUID>
// with the columns padded to line up. Ends with a newline.
QString dzPluginInfoText(const DzPlugin& plugin);
