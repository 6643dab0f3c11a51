#include "WMedia.h"

#include "widgets/WDialog.h"
#include "library/LibraryHost.h"
#include "base/CourseItem.h"
#include "base/CourseStore.h"
#include "library/WAction.h"

#include <QFileInfo>
#include <QGestureEvent>
#include <QJsonArray>
#include <QMenu>
#include <QMouseEvent>
#include <QTapAndHoldGesture>

#include <climits>

WMedia::WMedia(int number, const QJsonObject &entry, WSegment *segment, WExam *gate, const QByteArray &lid,
               const QByteArray &cid, const QDir &folder)
    : WContent(number, entry, segment, gate, Media),
      audio(entry.value(QLatin1String("type")).toString() == QLatin1String("aud")),
      title(entry.value(QLatin1String("name")).toString()),
      picture(entry.value(QLatin1String("img")).toString()),
      lid(lid),
      cid(cid),
      folder(folder)
{
    for (int i = 0; i < 2; ++i) {
        sizes[i] = CourseStore::Pair(entry.value(QLatin1String("size")), i);
        hosts[i] = int(qBound<qint64>(INT_MIN, CourseStore::Pair(entry.value(QLatin1String("cdn")), i), INT_MAX));
    }
    for (const QJsonValue &value : entry.value(QLatin1String("items")).toArray()) {
        const QJsonObject chapter = value.toObject();
        chapters.append({chapter.value(QLatin1String("name")).toString(),
                         CourseStore::Int(chapter.value(QLatin1String("time")))});
    }
    grabGesture(Qt::TapAndHoldGesture);
}

bool WMedia::Low() const
{
    return CourseStore::Low(sizes[1]);
}

QString WMedia::File() const
{
    return CourseStore::MediaFile(folder, id, Low());
}

qint64 WMedia::AddDownload()
{
    auto *host = dynamic_cast<LibraryHost *>(window());
    if (!host)
        return 0;
    CourseItem lesson;
    lesson.kind = audio ? CourseItem::Kind::Audio : CourseItem::Kind::Video;
    lesson.id = id;
    lesson.name = title;
    lesson.lid = lid;
    lesson.cid = cid;
    lesson.folder = folder;
    for (int i = 0; i < 2; ++i) {
        lesson.sizes[i] = sizes[i];
        lesson.hosts[i] = hosts[i];
    }
    return host->AddDownload(lesson);
}

void WMedia::Menu(const QPoint &globalPos)
{
    const bool low = Low();
    const QString file = File();
    const QFileInfo info(file);
    QMenu menu(this);
    if ((info.exists() ? info.size() : 0) < sizes[low ? 1 : 0]) {
        auto *add = new WAction(tr("Add to Download List"), &menu);
        connect(add, &QAction::triggered, this, [this] { AddDownload(); });
        menu.addAction(add);
    }
    if (info.exists()) {
        auto *remove = new WAction(tr("Delete File"), &menu);
        connect(remove, &QAction::triggered, this, [this] {
            (new WDialog(this))
                ->Button(tr("Cancel"), nullptr)
                ->Button(tr("Delete File"),
                         [this] {
                             if (auto *host = dynamic_cast<LibraryHost *>(window()))
                                 host->Remove(this);
                         })
                ->Message(tr("Delete %1 File?").arg(title.toHtmlEscaped()), true);
        });
        menu.addAction(remove);
    }
    if (!menu.actions().isEmpty())
        menu.exec(globalPos);
}

bool WMedia::event(QEvent *event)
{
    if (!isEnabled())
        return WContent::event(event);
    switch (event->type()) {
    case QEvent::MouseButtonRelease: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::LeftButton)
            Open();
        else if (mouse->button() == Qt::RightButton)
            Menu(mapToGlobal(mouse->pos()));
        return true;
    }
    case QEvent::Gesture: {
        auto *gesture = static_cast<QGestureEvent *>(event)->gesture(Qt::TapAndHoldGesture);
        if (gesture && gesture->state() == Qt::GestureStarted)
            Menu(static_cast<QTapAndHoldGesture *>(gesture)->position().toPoint());
        return true;
    }
    default:
        return WContent::event(event);
    }
}
