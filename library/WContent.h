#pragma once

#include "library/WSearch.h"

#include <QByteArray>
#include <QJsonObject>

class QLabel;
class WExam;
class WSegment;

// One item line of the course page: number, title, duration and kind icon,
// and a description shown while the item is current. A left click asks the
// main window to open the item.
class WContent : public WSearch
{
    Q_OBJECT
public:
    // The item class, numbered as the playback and download code expects.
    enum TYPE { Media = 0, Text = 1, Exam = 2 };

    // Builds the line for a descriptor entry: number is its place on the
    // page, segment the segment it stands in (null on the top level), gate
    // the prerequisite exam that must be passed before it opens (or null).
    WContent(int number, const QJsonObject &entry, WSegment *segment, WExam *gate, TYPE kind);

    // Marks (on) or unmarks the item as the current one: highlighted with
    // its description shown, and its segment held open.
    void Mark(bool on);
    // Shows the line when the text is empty or one of its keys contains it;
    // answers that.
    bool Search(const QString &text) override;

    // The duration label's text: h:mm:ss without a leading "0:" or "0:0"
    // (65 s shows as 1:05, 3725 s as 1:02:05).
    static QString Duration(int seconds);

    TYPE kind;
    int duration = 0;  // seconds; for an exam, after building, its time limit in minutes
    QByteArray id;
    WExam *gate;
    WSegment *segment;
    QLabel *desc = nullptr;  // null when the description is blank

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    // Asks the window to open the item.
    void Open();
};
