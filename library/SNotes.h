#pragma once

#include "base/CourseItem.h"
#include "base/Notes.h"
#include "widgets/WSPane.h"

#include <QByteArray>
#include <QHash>
#include <QVector>

class QPushButton;
class QVBoxLayout;

// The "Notes" page of the side panel: the bookmarks and notes of the lesson
// playing or of the whole course, newest course order first by lesson and
// second, each with its time, lesson and text. A click on one asks to jump
// there; its buttons ask to edit it or delete it; the search filters by
// text and lesson name; the export writes the course's notes as Markdown.
class SNotes : public WSPane
{
    Q_OBJECT
public:
    SNotes();

    // The open course: its name and its outline (segments and items in
    // page order), which give the lessons' names and the list's order.
    void Course(const QByteArray &lid, const QByteArray &cid, const QString &name, const QVector<CourseItem> &outline);
    // The lesson now open (empty: none); the lesson view follows it.
    void Lesson(const QByteArray &id);
    // Reads the notes again and rebuilds the list.
    void Reload();
    // Shows the lesson's notes (true) or the whole course's.
    void LessonOnly(bool only);
    void Search(const QString &text) override;
    // Writes the course's notes as Markdown to file; false when it could
    // not be written (nothing is left half written).
    bool Export(const QString &file) const;
    // The notes listed now, after the view and the search.
    NoteList Shown() const;

signals:
    // A row was clicked: its lesson at its second.
    void JumpWanted(const QByteArray &item, int second);
    void EditWanted(const Note &note);
    // A note was deleted here: whatever shows notes reads them again.
    void Changed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void ExportAsked();
    QString LessonName(const QByteArray &id) const;

    QByteArray lid;
    QByteArray cid;
    QString courseName;
    QVector<CourseItem> outline;
    QHash<QByteArray, int> order;  // an item's place in the outline
    QByteArray lesson;             // the lesson open
    bool lessonOnly = false;
    QString filter;                // lower-cased search text
    NoteList notes;                // of the course, in course order
    NoteList shown;
    QPushButton *lessonButton;
    QPushButton *courseButton;
    QVBoxLayout *list;             // the rows
};
