#pragma once

#include <QString>
#include <QVector>

class QPainter;

// A learner's mark at a second of the lesson, as the seek bar shows it.
struct SeekMark
{
    enum Kind { Bookmark, Note };
    int second = 0;
    Kind kind = Bookmark;
    QString text;  // what hovering shows (a note's first line); may be empty
};
using SeekMarkList = QVector<SeekMark>;

// The bookmarks and notes drawn on a seek bar: a small arrow above the track
// per mark, coloured by kind (chapters are gaps in the track, so the two
// never look alike), and the mark under the pointer for its hover text.
// Geometry only: the slider owns it and hands it its size.
class SeekMarks
{
public:
    void Set(const SeekMarkList &list) { marks = list; }
    const SeekMarkList &List() const { return marks; }
    bool IsEmpty() const { return marks.isEmpty(); }

    // The column of a mark's centre on a bar width pixels wide whose range
    // ends at maximum seconds; marks past the end sit at its last column.
    static int X(int second, int width, int maximum);
    // Paints every mark on the track whose top row is trackY.
    void Paint(QPainter &painter, int width, int maximum, int trackY) const;
    // The mark whose arrow covers column x (the nearest when several do);
    // nullptr when none is within kReach pixels.
    const SeekMark *At(int x, int width, int maximum) const;

    static constexpr int kReach = 4;  // px either side of a mark's centre that hovering finds
    static constexpr int kHeight = 5; // px of an arrow above the track (the bar is 12 px tall)

private:
    SeekMarkList marks;
};
