#include "WCourse.h"

#include "base/Build.h"
#include "widgets/WDialog.h"
#include "library/LibraryHost.h"
#include "base/CourseStore.h"
#include "base/TextDirection.h"
#include "base/Watched.h"
#include "widgets/WShare.h"
#include "library/LRich.h"
#include "library/WAction.h"
#include "widgets/WPane.h"
#include "widgets/Desktop.h"
#include "widgets/Press.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGestureEvent>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QHBoxLayout>
#include <QLabel>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QTextDocumentFragment>
#include <QPushButton>
#include <QSqlQuery>
#include <QTapAndHoldGesture>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

WCourse::WCourse(LibraryHost *host, const QByteArray &lid, const QByteArray &cid, const QString &path, const QString &info)
    : host(host), path(path), info(info), lid(lid), cid(cid)
{
    setObjectName(QStringLiteral("course"));
    // From the keyboard and assistive technology the line opens its course
    // as a left click does. Made first: assistive technology asks for the
    // line's interface as soon as it has a name.
    Press::Make(this, QAccessible::ListItem, [this] {
        if (this->host && isEnabled())
            this->host->Course(this->lid, this->cid);
    });
    const QJsonObject object = QJsonDocument::fromJson(info.toUtf8()).object();
    imported = CourseStore::Imported(object);
    const QString name = object.value(QLatin1String("name")).toString();
    const QString desc = object.value(QLatin1String("desc")).toString();
    nameKey = name.toLower();
    descKey = desc.toLower();

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(5);

    title = new QLabel(this);
    title->setObjectName(QStringLiteral("name"));
    title->setCursor(Qt::PointingHandCursor);
    title->setTextFormat(Qt::PlainText);
    title->setText(WPane::Elide(WPane::Mark() + name));
    title->setToolTip(nameKey);
    layout->addWidget(title);

    auto *progress = new QHBoxLayout();
    progress->setContentsMargins(0, 0, 0, 0);
    progress->setSpacing(10);
    share = new WShare(this);
    share->setObjectName(QStringLiteral("progress"));
    progress->addWidget(share, 1);
    continueButton = new QPushButton(tr("Continue"), this);
    continueButton->setObjectName(QStringLiteral("continue"));
    continueButton->setCursor(Qt::PointingHandCursor);
    continueButton->setFocusPolicy(Qt::NoFocus);
    continueButton->setStyleSheet(
        QStringLiteral("padding: 2px 12px; color: #d3b105; border: 1px solid #d3b105; border-radius: 4px"));
    continueButton->hide();
    progress->addWidget(continueButton);
    layout->addLayout(progress);
    connect(continueButton, &QPushButton::clicked, this, [this] {
        if (this->host && !last.isEmpty())
            this->host->Resume(this->lid, this->cid, last);
    });
    ShowProgress();

    // Hundreds of these stand in a list, most out of sight: the label
    // answers its sizes from one layout per width.
    auto *description = new LRich(this);
    description->setObjectName(QStringLiteral("desc"));
    description->setText(QStringLiteral("<div style='line-height: 1.1;'>") + WPane::Mark() + desc +
                         QStringLiteral("</div>"));
    // Clicks on the description open the course like clicks on the title.
    description->setTextInteractionFlags(Qt::NoTextInteraction);
    description->setContentsMargins(0, 0, 0, 0);
    description->setOpenExternalLinks(true);
    layout->addWidget(description);

    grabGesture(Qt::TapAndHoldGesture);
    setAccessibleName(name);
    setAccessibleDescription(QTextDocumentFragment::fromHtml(desc).toPlainText());
}

void WCourse::ShowProgress()
{
    const Watched::Share watched = Watched::OfCourse(lid, cid);
    share->Set(watched.Percent());
    last = Watched::Last(lid, cid);
    continueButton->setVisible(!last.isEmpty());
}

int WCourse::Percent() const
{
    return share->Percent();
}

bool WCourse::event(QEvent *event)
{
    if (!isEnabled())
        return QWidget::event(event);
    switch (event->type()) {
    case QEvent::MouseButtonRelease: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::LeftButton) {
            if (host)
                host->Course(lid, cid);
        } else if (mouse->button() == Qt::RightButton) {
            Menu(mapToGlobal(mouse->pos()));
        }
        return true;
    }
    case QEvent::ContextMenu:
        // From the keyboard (the Menu key, Shift+F10): the menu opens over
        // the row. A right click's own event is the release above.
        if (static_cast<QContextMenuEvent *>(event)->reason() == QContextMenuEvent::Mouse)
            return QWidget::event(event);
        Menu(mapToGlobal(rect().center()));
        return true;
    case QEvent::Gesture: {
        auto *gesture = static_cast<QGestureEvent *>(event)->gesture(Qt::TapAndHoldGesture);
        if (gesture && gesture->state() == Qt::GestureStarted)
            Menu(static_cast<QTapAndHoldGesture *>(gesture)->position().toPoint());
        return true;
    }
    default:
        return QWidget::event(event);
    }
}

void WCourse::Menu(const QPoint &globalPos)
{
    QMenu menu(this);
    const std::pair<QString, void (WCourse::*)()> entries[] = {
        {tr("Support Page"), &WCourse::SupportPage},
        {tr("Download Page"), &WCourse::DownloadPage},
        {tr("Show Storage Location"), &WCourse::ShowLocation},
        {tr("Change Storage Location"), &WCourse::ChangeLocation},
        {tr("Delete Files"), &WCourse::DeleteFiles},
        {tr("Delete Course"), &WCourse::DeleteCourse},
    };
    for (const auto &entry : entries) {
        // The help site has no pages of a course imported from a folder.
        if (imported && (entry.second == &WCourse::SupportPage || entry.second == &WCourse::DownloadPage))
            continue;
        auto *action = new WAction(entry.first, &menu);
        connect(action, &QAction::triggered, this, entry.second);
        menu.addAction(action);
    }
    menu.exec(globalPos);
}

QString WCourse::SupportUrl() const
{
    return QStringLiteral("https://") + domain + QLatin1Char('/') + CourseStore::Hex(lid) + QLatin1Char('/') +
           CourseStore::Hex(cid);
}

QString WCourse::DownloadUrl() const
{
    return QStringLiteral("https://") + domain + QStringLiteral("/download/") + CourseStore::Hex(lid) +
           QLatin1Char('#') + CourseStore::Hex(cid);
}

void WCourse::SupportPage()
{
    Desktop::Open(this, QUrl(SupportUrl()));
}

void WCourse::DownloadPage()
{
    Desktop::Open(this, QUrl(DownloadUrl()));
}

void WCourse::ShowLocation()
{
    Desktop::Open(this, QUrl::fromLocalFile(path));
}

void WCourse::ChangeLocation()
{
    const QString folder = QFileDialog::getExistingDirectory(this, tr("Choose New Location"), path,
                                                             QFileDialog::ShowDirsOnly);
    if (folder.isEmpty())
        return;  // cancelled: nothing changes
    // Files are not moved: the course opens from the new folder and fetches
    // what is missing there.
    path = folder;
    // Waits in the write queue while another program holds the library.
    CourseStore::Update(QStringLiteral("course path "), lid, cid, {{"path", folder}});
}

void WCourse::DeleteFiles()
{
    (new WDialog(this))
        ->Button(tr("Cancel"), nullptr)
        ->Button(tr("Delete Files"),
                 [this] {
                     QSqlQuery query;
                     query.prepare(QStringLiteral("SELECT data, info FROM courses WHERE lid=? AND cid=?"));
                     query.addBindValue(lid);
                     query.addBindValue(cid);
                     if (query.exec() && query.next())
                         RemoveFiles(path, query.value(0).toByteArray(), query.value(1).toString());
                 })
        ->Message(tr("Delete %1 Files?").arg(nameKey.toHtmlEscaped()), true);
}

void WCourse::DeleteCourse()
{
    (new WDialog(this))
        ->Button(tr("Cancel"), nullptr)
        ->Button(tr("Delete Course"),
                 [this] {
                     QSqlQuery query;
                     query.prepare(QStringLiteral("DELETE FROM courses WHERE lid=? AND cid=?"));
                     query.addBindValue(lid);
                     query.addBindValue(cid);
                     // The player's own copy of a course imported from a
                     // folder goes with it: nothing else reaches it, and
                     // the learner's folder is elsewhere.
                     const QString copy = CourseStore::ImportedFolder(cid);
                     if (query.exec() && query.numRowsAffected() > 0 &&
                         QDir::cleanPath(path) == QDir::cleanPath(copy))
                         QDir(copy).removeRecursively();
                     // Rebuilt after the menu and this dialog are gone.
                     LibraryHost *library = host;
                     QTimer::singleShot(1, this, [library] {
                         if (library)
                             library->Home();
                     });
                 })
        ->Message(tr("Delete %1 Course?").arg(nameKey.toHtmlEscaped()), true);
}

bool WCourse::RemoveFiles(const QString &folder, const QByteArray &descriptor, const QString &info)
{
    const QDir dir(folder);
    if (folder.isEmpty() || !dir.exists())
        return true;
    const QJsonObject infoObject = QJsonDocument::fromJson(info.toUtf8()).object();
    if (CourseStore::InSource(folder, infoObject))
        return false;
    bool all = true;
    // Only paths the course store gives: a link planted in the folder, and
    // whatever it points to, are not the course's and stay.
    auto remove = [&all](const QString &file) {
        const QFileInfo fileInfo(file);
        if (!file.isEmpty() && fileInfo.exists() && !fileInfo.isDir() && !QFile::remove(file))
            all = false;
    };

    const QJsonArray entries = QJsonDocument::fromJson(descriptor).array();
    for (const QJsonValue &value : entries) {
        const QByteArray id = CourseStore::Id(value.toObject().value(QLatin1String("_id")));
        if (id.size() != 12)
            continue;
        remove(CourseStore::LessonPath(folder, id, false));
        remove(CourseStore::LessonPath(folder, id, true));
    }

    // The image store: the pictures the course names, then the folder when
    // nothing else is left in it. A folder of the same name that the user
    // keeps other files in stays with them.
    const QString store = CourseStore::ImageStore(dir);
    const QFileInfo storeInfo(store);
    if (storeInfo.isSymLink())
        return all;  // not a folder the course made
    if (!storeInfo.isDir())
        return all;
    QStringList pictures = CourseStore::Pictures(entries);
    const QString cover = infoObject.value(QLatin1String("img")).toString();
    if (CourseStore::PictureName(cover))
        pictures.append(cover);
    for (const QString &name : pictures)
        remove(CourseStore::PictureFile(dir, name));
    QDir(store).rmdir(store);  // only when empty
    return all;
}
