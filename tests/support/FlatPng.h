#pragma once

#include <QByteArray>
#include <QtGlobal>

// A grey PNG of width x height pixels whose rows are all alike, so that a
// picture of hundreds of megapixels is a few hundred kilobytes: a picture
// made to hurt whoever decodes it whole. The tests and the fuzz harnesses
// both make theirs here.
namespace FlatPng {

QByteArray Grey(quint32 width, quint32 height);

} // namespace FlatPng
