/*
 * Lists the notes of a course, narrows them to one lesson or a search text, and writes them to a
 * Markdown file. A change of course, scope or filter ends in Reload, which reads the notes again,
 * sorts them by the course outline and builds the rows anew instead of updating single ones. shown
 * holds the notes behind the visible rows, and each row carries its index there, which eventFilter
 * turns back into a jump. Course has to come first, as it sets the ids, the outline and the order
 * the rest depends on. Editing and jumping leave as signals, while deleting is done here and then
 * reported with Changed.
 */
#include "library/SNotes.h"

#include "base/TextDirection.h"
#include "widgets/BButton.h"
#include "widgets/WDialog.h"

#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStandardPaths>
#include <QVBoxLayout>
#include <QVariant>

#include <algorithm>
#include <climits>


SNotes::SNotes()
    : lessonButton(new QPushButton(tr("This Lesson"))), courseButton(new QPushButton(tr("Whole Course")))
{
    title->setText(tr("Notes"));
    auto *exportButton = new BButton(QStringLiteral("export"), tr("Export Notes as Markdown"), 18, 30);
    exportButton->setObjectName(QStringLiteral("exportNotes"));
    rowLayout->insertWidget(rowLayout->indexOf(searchButton), exportButton);
    connect(exportButton, &QPushButton::clicked, this, &SNotes::ExportAsked);

    auto *page = new QVBoxLayout(content);
    page->setContentsMargins(12, 10, 12, 10);
    page->setSpacing(8);
    auto *scope = new QHBoxLayout();
    scope->setSpacing(6);
    for (QPushButton *button : {lessonButton, courseButton}) {
        // The two work as a pair without a button group: a click toggles its own button, then
        // Reload sets both from lessonOnly, so clicking the checked one does not leave both off.
        button->setCheckable(true);
        button->setFocusPolicy(Qt::NoFocus);
        button->setCursor(Qt::PointingHandCursor);
        button->setStyleSheet(QStringLiteral("QPushButton {padding: 4px 12px; border: 1px solid #555; border-radius: 4px} "
                                             "QPushButton:checked {background: #d3b105; color: #111}"));
        scope->addWidget(button);
    }
    scope->addStretch();
    lessonButton->setObjectName(QStringLiteral("lessonNotes"));
    courseButton->setObjectName(QStringLiteral("courseNotes"));
    connect(lessonButton, &QPushButton::clicked, this, [this] { LessonOnly(true); });
    connect(courseButton, &QPushButton::clicked, this, [this] { LessonOnly(false); });
    page->addLayout(scope);
    list = new QVBoxLayout();
    list->setSpacing(8);
    page->addLayout(list);
    page->addStretch(1);
    // setChecked does not emit clicked, so no Reload runs before a course is set.
    courseButton->setChecked(true);
}

void SNotes::Course(const QByteArray &courseLid, const QByteArray &courseCid, const QString &name,
                    const QVector<CourseItem> &items)
{
    lid = courseLid;
    cid = courseCid;
    courseName = name;
    outline = items;
    order.clear();
    // Maps an id to its index in the outline, which serves both sorting and LessonName. An id
    // listed twice keeps its last place, since insert replaces the earlier one.
    for (int i = 0; i < outline.size(); ++i)
        if (!outline[i].id.isEmpty())
            order.insert(outline[i].id, i);
    // The lesson and the filter belong to the course before and must be gone when Reload runs.
    // lessonOnly is kept, so the chosen scope carries over.
    lesson.clear();
    filter.clear();
    CloseSearch();
    Reload();
}

void SNotes::Lesson(const QByteArray &id)
{
    // Remembered in the whole course scope too, so that switching to the lesson scope finds the
    // current lesson.
    lesson = id;
    if (lessonOnly)
        Reload();
}

void SNotes::LessonOnly(bool only)
{
    lessonOnly = only;
    Reload();
}

void SNotes::Search(const QString &text)
{
    // Reload lowers the note's text and the lesson's name but not the filter, so text has to
    // arrive in lower case.
    filter = text;
    Reload();
}

QString SNotes::LessonName(const QByteArray &id) const
{
    const int at = order.value(id, -1);
    return at >= 0 ? outline[at].name : QString();
}

NoteList SNotes::Shown() const
{
    return shown;
}

void SNotes::Reload()
{
    lessonButton->setChecked(lessonOnly);
    courseButton->setChecked(!lessonOnly);
    notes = lid.isEmpty() ? NoteList() : Notes::Of(lid, cid);
    // Course order: by the lesson's place on the page (lessons the course
    // no longer has last), then by second.
    std::stable_sort(notes.begin(), notes.end(), [this](const Note &a, const Note &b) {
        // A note at second 90 of the lesson in place 2 comes before one at second 10 of place 5.
        // Lessons without a place share INT_MAX, so their notes are ordered among themselves by
        // second alone.
        const int x = order.value(a.item, INT_MAX);
        const int y = order.value(b.item, INT_MAX);
        return x != y ? x < y : a.second < b.second;
    });
    shown.clear();
    for (const Note &note : qAsConst(notes)) {
        if (lessonOnly && note.item != lesson)
            continue;
        // A note stays when either its own text or the name of its lesson contains the filter.
        if (!filter.isEmpty() && !note.text.toLower().contains(filter) &&
            !LessonName(note.item).toLower().contains(filter))
            continue;
        shown.append(note);
    }

    // takeAt hands over the layout item, and deleting that does not delete its widget, so both are
    // disposed of here.
    while (QLayoutItem *item = list->takeAt(0)) {
        if (QWidget *row = item->widget()) {
            // Deletion waits for the event loop; until then the old row must not show among the
            // new ones.
            row->hide();
            row->deleteLater();  // a click on one of its buttons may still be on the stack
        }
        delete item;
    }
    if (shown.isEmpty()) {
        auto *empty = new QLabel(lessonOnly ? tr("No notes for this lesson yet. Press B for a bookmark, N for a note.")
                                            : tr("No notes in this course yet. Press B for a bookmark, N for a note."));
        empty->setObjectName(QStringLiteral("desc"));
        empty->setWordWrap(true);
        list->addWidget(empty);
        return;
    }
    for (int i = 0; i < shown.size(); ++i) {
        const Note &note = shown[i];
        auto *row = new QFrame();
        row->setObjectName(QStringLiteral("noteRow"));
        row->setCursor(Qt::PointingHandCursor);
        row->setStyleSheet(QStringLiteral("#noteRow {background: rgba(255, 255, 255, 6%); border-radius: 4px}"));
        auto *box = new QVBoxLayout(row);
        box->setContentsMargins(10, 6, 6, 8);
        box->setSpacing(2);
        auto *head = new QHBoxLayout();
        head->setSpacing(8);
        auto *time = new QLabel(Notes::Stamp(note.second));
        time->setStyleSheet(QStringLiteral("color: #d3b105; font-weight: bold"));
        // The clock reads left to right in every language.
        time->setLayoutDirection(Qt::LeftToRight);
        head->addWidget(time);
        auto *name = new QLabel(Mark() + Elide(LessonName(note.item), kElide * 2 / 3));
        name->setTextFormat(Qt::PlainText);
        name->setStyleSheet(QStringLiteral("color: #AAA"));
        head->addWidget(name, 1);
        auto *edit = new BButton(QStringLiteral("edit"), tr("Edit"), 14, 24);
        edit->setObjectName(QStringLiteral("editNote"));
        auto *remove = new BButton(QStringLiteral("close"), tr("Delete"), 14, 24);
        remove->setObjectName(QStringLiteral("deleteNote"));
        head->addWidget(edit);
        head->addWidget(remove);
        box->addLayout(head);
        auto *text = new QLabel(note.kind == Note::Bookmark && note.text.isEmpty() ? tr("Bookmark") : note.text);
        // The user's own words: taken as rich text, a note containing a tag would lose it to
        // formatting.
        text->setTextFormat(Qt::PlainText);
        text->setWordWrap(true);
        // A note reads the way it was written, whatever the interface.
        const Qt::LayoutDirection direction = TextDirection::Of(text->text(), TextDirection::Interface());
        text->setLayoutDirection(direction);
        text->setAlignment(Qt::AlignLeading);  // the leading side of the note's own direction
        box->addWidget(text);
        list->addWidget(row);
        row->show();  // at once, not when the layout gets to it: the page reads its rows back

        // The index fits shown as it is now, which holds because both are renewed together in
        // Reload.
        row->setProperty("note", i);
        row->installEventFilter(this);
        // Although note is a reference into shown, the capture copies the note itself, so the
        // handler still has it after shown is refilled.
        connect(edit, &QPushButton::clicked, this, [this, note] { emit EditWanted(note); });
        // Removed first so that Reload no longer reads the note; Changed comes last, when the list
        // is already up to date.
        connect(remove, &QPushButton::clicked, this, [this, note] {
            Notes::Remove(note.id);
            Reload();
            emit Changed();
        });
    }
}

bool SNotes::eventFilter(QObject *watched, QEvent *event)
{
    // A click on a row asks to jump to its note; its buttons are not the row.
    const QVariant index = watched->property("note");
    // An object without the property gives an invalid QVariant, and its events go on to WSPane.
    if (event->type() == QEvent::MouseButtonRelease && index.isValid() &&
        static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        const int at = index.toInt();
        // A row of an earlier list that still waits for its deletion may carry an index beyond the
        // end of shown.
        if (at >= 0 && at < shown.size())
            emit JumpWanted(shown[at].item, shown[at].second);
        return true;
    }
    return WSPane::eventFilter(watched, event);
}

bool SNotes::Export(const QString &file) const
{
    // Read afresh and not taken from shown, so the file holds the whole course whatever the scope
    // and filter are.
    NoteList all = lid.isEmpty() ? NoteList() : Notes::Of(lid, cid);
    // QSaveFile writes to a temporary file and replaces the target only in commit, so a failed
    // export leaves an existing file as it was.
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    out.write(Notes::Markdown(courseName, outline, all, tr("Bookmark"), tr("Other Lessons")).toUtf8());
    // Also false when an earlier write failed, so the result of write needs no check of its own.
    return out.commit();
}

void SNotes::ExportAsked()
{
    QString name = courseName.trimmed();
    // Replaces characters that some file systems do not allow in a name, and slashes that would be
    // read as folders: "Algebra: 1/2" becomes "Algebra- 1-2".
    name.replace(QRegularExpression(QStringLiteral("[/\\\\:*?\"<>|]")), QStringLiteral("-"));
    if (name.isEmpty())
        name = tr("Notes");
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const QString file = QFileDialog::getSaveFileName(window(), tr("Export Notes"),
                                                      QDir(folder.isEmpty() ? QDir::homePath() : folder)
                                                          .filePath(name + QStringLiteral(".md")),
                                                      tr("Markdown (*.md)"));
    // An empty path means the dialog was cancelled, which is no error and shows no message.
    if (!file.isEmpty() && !Export(file))
        (new WDialog(this))
            ->Button(tr("OK"), nullptr)
            ->Message(tr("The file %1 could not be written.").arg(file.toHtmlEscaped()), true);
}
