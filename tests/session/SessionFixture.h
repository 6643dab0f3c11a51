#pragma once

// A library with one course, its storage folder, the test course service
// and the download servers behind the test proxy, and the main window
// opened on that course. Shared by the playback session tests.
#include "TestCourseService.h"
#include "TestDownloadHost.h"
#include "TestServer.h"
#include "support/TestData.h"
#include "support/TestDb.h"

#include "base/Configs.h"
#include "app/Win.h"
#include "base/CourseStore.h"
#include "library/SCourse.h"
#include "library/WSide.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

namespace SessionTest {

const QByteArray kLid = QByteArray::fromHex("00112233445566778899aabb");
const QByteArray kCid = QByteArray::fromHex("ccddeeff0011223344556677");

inline QString Prefix()
{
    return "/" + kLid.toHex() + "/" + kCid.toHex() + "/";
}

// A lesson entry of the descriptor.
inline QJsonObject Lesson(const QByteArray &id, const QString &type, const QString &name, qint64 size, int seconds,
                          const QJsonArray &chapters = {}, const QString &picture = QString())
{
    return QJsonObject{{"type", type},
                       {"stat", 1},
                       {"name", name},
                       {"_id", QString(id.toHex())},
                       {"time", seconds * 1000},
                       {"size", QJsonArray{double(size), 0}},
                       {"cdn", QJsonArray{1, 0}},
                       {"items", chapters},
                       {"img", picture}};
}

struct Fixture
{
    TestServer *server = nullptr;
    TestCourseService *service = nullptr;
    TestDownloadHost *host = nullptr;
    TestData *data = nullptr;
    QTemporaryDir *storage = nullptr;  // the course's storage folder
    QTemporaryDir remote;              // what the download servers hold
    Win *win = nullptr;

    // Once per test executable.
    bool Serve()
    {
        server = new TestServer({TP_SERVICE_HOST, TP_CONTENT_HOST, QStringLiteral("*.") + TP_CONTENT_HOST});
        QString error;
        if (!server->Listen(0, &error)) {
            qWarning("%s", qPrintable(error));
            return false;
        }
        server->Install();
        service = new TestCourseService(server);
        host = new TestDownloadHost(server);
        host->Serve(Prefix(), remote.path());
        return true;
    }

    void Unserve()
    {
        TestServer::Uninstall();
        delete server;
        server = nullptr;
    }

    // A fresh library holding the course with descriptor; no window yet.
    bool Library(const QJsonArray &descriptor)
    {
        data = new TestData;
        storage = new QTemporaryDir;
        if (!TestDb::Start())
            return false;
        CONFS->ltr = true;
        QSqlQuery query;
        query.prepare("INSERT INTO courses (lid, cid, info, data, path, sync) VALUES (?, ?, ?, ?, ?, ?)");
        query.addBindValue(kLid);
        query.addBindValue(kCid);
        query.addBindValue(QString(R"({"name":"Course"})"));
        query.addBindValue(QJsonDocument(descriptor).toJson(QJsonDocument::Compact));
        query.addBindValue(storage->path());
        query.addBindValue(0);
        return query.exec();
    }

    // The window, as start-up makes it (its update check and resent
    // uploads included), opened on the course.
    bool Open()
    {
        win = new Win();
        if (!QTest::qWaitForWindowExposed(win))
            return false;
        win->Course(kLid, kCid);
        return QTest::qWaitFor([this] { return win->Side()->CoursePage()->isVisible() && win->Side()->isEnabled(); }, 10000);
    }

    // Closes the window the way quitting does, without ending the process.
    void Close()
    {
        if (!win)
            return;
        // Answers still on their way would land in the next test's log;
        // stalled downloads never finish, so the wait is bounded.
        static_cast<void>(QTest::qWaitFor([this] { return server->inFlight == 0; }, 2000));
        delete win;
        win = nullptr;
    }

    void Clear()
    {
        Close();
        TestDb::Stop();
        delete storage;
        storage = nullptr;
        delete data;
        data = nullptr;
        host->ClearFaults();
        service->uploadFault = {};
        service->updateFault = {};
        service->updateAnswer = "33-33";
        service->uploads.clear();
        server->Clear();
    }

    // The page's value of the item id.
    CourseItem Item(const QByteArray &id) const { return win->Side()->CoursePage()->Value(id); }
    // Opens the item id as a click on its line does.
    void Start(const QByteArray &id) const { win->Side()->CoursePage()->Open(id); }

    QString LocalFile(const QByteArray &id) const { return storage->filePath(id.toHex() + ".orvi"); }

    // Requests the download servers received.
    QList<TestRequest> Fetches() const
    {
        QList<TestRequest> found;
        for (const TestRequest &request : server->log)
            if (TestDownloadHost::Number(request.host) >= 0)
                found << request;
        return found;
    }

    static int Rows(const QString &sql) { return TestDb::Count(sql); }
};

} // namespace SessionTest
