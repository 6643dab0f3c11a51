#include "SCourse.h"

#include "library/LibraryHost.h"
#include "library/BButton.h"
#include "library/CourseStore.h"
#include "library/WExam.h"
#include "library/WMedia.h"
#include "library/WSegment.h"
#include "library/WText.h"

#include <QCoreApplication>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

SCourse::SCourse(LibraryHost *host) : host(host)
{
    connect(back, &QPushButton::clicked, this, &SCourse::Back);
}

void SCourse::Course(const QByteArray &courseLid, const QByteArray &courseCid, const QDir &folder,
                     const QJsonObject &info, const QJsonArray &descriptor, const QJsonObject &user)
{
    lid = courseLid;
    cid = courseCid;
    // 1.-2. Title and a new content widget; the old one goes through the
    // event loop, as a click on one of its lines may still be on the stack.
    title->setText(Elide(info.value(QLatin1String("name")).toString()));
    if (QWidget *old = scroll->takeWidget())
        old->deleteLater();
    content = new QWidget();
    auto *page = new QVBoxLayout(content);
    page->setSpacing(0);
    page->setContentsMargins(0, 0, 0, 10);
    scroll->setWidget(content);

    // 3.-4. Items are numbered across segments; hidden entries take no
    // number, entries of unknown kinds take one and show nothing.
    const QJsonArray passed = user.value(QLatin1String("exams")).toArray();
    int n = 0;
    WSegment *segment = nullptr;
    WExam *gate = nullptr;
    for (const QJsonValue &value : descriptor) {
        const QJsonObject entry = value.toObject();
        if (CourseStore::Number(entry.value(QLatin1String("stat"))) == 0)
            continue;
        const QString type = entry.value(QLatin1String("type")).toString();
        const bool media = type == QLatin1String("vid") || type == QLatin1String("aud");
        if (media && entry.value(QLatin1String("cdn")).toArray().isEmpty())
            continue;
        if (type == QLatin1String("seg")) {
            segment = new WSegment(entry);
            page->addWidget(segment);
            continue;
        }
        ++n;
        WContent *item = nullptr;
        if (media) {
            item = new WMedia(n, entry, segment, gate, lid, cid, folder);
        } else if (type == QLatin1String("txt") || type == QLatin1String("dls")) {
            item = new WText(n, entry, segment, gate, folder);
        } else if (type == QLatin1String("exm")) {
            auto *exam = new WExam(n, entry, segment, gate, passed);
            item = exam;
            if (exam->prerequisite)
                gate = exam;
        }
        if (!item)
            continue;
        if (segment)
            segment->bodyLayout->addWidget(item);
        else
            page->addWidget(item);
    }

    // 6.
    page->addStretch(1);
    show();
}

void SCourse::Search(const QString &text)
{
    for (WSearch *each : content->findChildren<WSearch *>(QString(), Qt::FindDirectChildrenOnly))
        each->Search(text);
}

void SCourse::Back()
{
    if (host)
        host->CloseCourse();
}
