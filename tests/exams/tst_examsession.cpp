// The exam screen in the main window against the test course service over
// the test proxy: the online check on every Start of an online exam not yet
// passed (and never otherwise), x-wait writing the retake reference time, a
// refused check, results reaching the service through the upload queue,
// the guard on close, another item and the back button, error 5 with
// "Go to Exam", and the gate lifted once its exam is passed.
#include "session/SessionFixture.h"
#include "library/CourseOpening.h"
#include "player/Session.h"

#include "player/MError.h"
#include "widgets/WDialog.h"
#include "exams/BLoad.h"
#include "exams/ExamClock.h"
#include "exams/MExam.h"
#include "exams/WQuestion.h"
#include "library/MText.h"
#include "widgets/BButton.h"
#include "base/UserRecord.h"
#include "widgets/WPane.h"
#include "widgets/WLoad.h"
#include "player/WMain.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QLabel>
#include <QPushButton>

using namespace SessionTest;

namespace {

const QByteArray kIntro = QByteArray::fromHex("0000000000000000000000a0");
const QByteArray kOnline = QByteArray::fromHex("eeeeeeeeeeeeeeeeeeeeee02");
const QByteArray kWaiting = QByteArray::fromHex("eeeeeeeeeeeeeeeeeeeeee03");
const QByteArray kGate = QByteArray::fromHex("eeeeeeeeeeeeeeeeeeeeee01");
const QByteArray kGated = QByteArray::fromHex("0000000000000000000000a1");
constexpr qint64 kStart = 1700000000;  // the stepped clock's first second

QJsonObject Page(const QByteArray &id, const QString &name)
{
    return QJsonObject{{"type", "txt"}, {"stat", 1}, {"_id", QString(id.toHex())}, {"name", name}, {"text", "<p>x</p>"}};
}

QJsonObject Exam(const QByteArray &id, const QString &name, const QJsonObject &rules)
{
    QJsonArray items;
    for (int i = 1; i <= 2; ++i)
        items.append(QJsonObject{{"_id", QString(id.toHex()).left(22) + QString("b%1").arg(i)},
                                 {"desc", QString("Q%1").arg(i)},
                                 {"opts", QJsonArray{"right", "wrong"}}});
    return QJsonObject{{"type", "exm"}, {"stat", 1},     {"_id", QString(id.toHex())},
                       {"name", name},  {"exam", rules}, {"items", items}};
}

QJsonArray Descriptor()
{
    return QJsonArray{QJsonObject{{"type", "seg"}, {"stat", 1}, {"name", "Seg"}},
                      Page(kIntro, "Intro"),
                      Exam(kOnline, "Online", {{"mark", 100}, {"online", 1}}),
                      Exam(kWaiting, "Waiting", {{"mark", 100}, {"online", 1}, {"wait", 30}}),
                      Exam(kGate, "Gate", {{"mark", 50}, {"preq", 1}}),
                      Page(kGated, "Gated")};
}

} // namespace

class TestExamSession : public QObject
{
    Q_OBJECT
    Fixture f;

    MExam *Screen() const { return f.win->findChild<MExam *>(); }

    void Click(BLoad *button)
    {
        QVERIFY(button->isVisible());
        QTest::mouseClick(button, Qt::LeftButton);
    }

    // The screen's parts, by the object names its style sheet uses; the
    // notes named "error" are, in page order, the connection error, the
    // time-over note and the retake countdown.
    BLoad *StartButton() const { return Screen()->findChild<BLoad *>("start"); }
    BLoad *EndButton() const { return Screen()->findChild<BLoad *>("end"); }
    QLabel *ErrorLabel() const { return Screen()->findChildren<QLabel *>("error").value(0); }
    QLabel *RetakeLabel() const { return Screen()->findChildren<QLabel *>("error").value(2); }

    void Answer(int correct)
    {
        const QList<WQuestion *> &questions = Screen()->Questions();
        for (int i = 0; i < questions.size(); ++i)
            questions[i]->findChild<QButtonGroup *>()->button(i < correct ? 0 : 1)->click();
    }

    QList<WDialog *> Dialogs() const
    {
        QList<WDialog *> open;
        for (WDialog *dialog : f.win->findChildren<WDialog *>())
            if (dialog->isVisible())
                open << dialog;
        return open;
    }

    void CloseDialogs()
    {
        for (WDialog *dialog : Dialogs())
            dialog->reject();
    }

    // The dialog's visible text holds key.
    static bool Said(WDialog *dialog, const QString &key)
    {
        for (QLabel *label : dialog->findChildren<QLabel *>())
            if (label->isVisible() && label->text().contains(key))
                return true;
        return false;
    }

    // Every request still on its way has been answered.
    void Settle()
    {
        QTest::qWait(200);
        QTRY_COMPARE(f.server->inFlight, 0);
    }

    qint64 Reference(const QByteArray &id)
    {
        QSqlQuery query;
        query.prepare("SELECT num FROM metas WHERE id=? AND key=0");
        query.addBindValue(id);
        if (!query.exec() || !query.next())
            return -1;
        return query.value(0).toLongLong();
    }

private slots:
    void initTestCase() { QVERIFY(f.Serve()); }
    void cleanupTestCase() { f.Unserve(); }

    void init()
    {
        QVERIFY(f.Library(Descriptor()));
        QVERIFY(f.Open());
        Screen()->Clock()->SetManual(kStart);
    }

    void cleanup()
    {
        CloseDialogs();
        f.Clear();
        f.service->examWait = 0;
        f.service->examCheckFault = {};
        f.service->examChecks.clear();
    }

    void onlineCheckOnEveryStartUntilPassed()
    {
        f.Start(kOnline);
        QVERIFY(Screen()->isVisible());
        QVERIFY(StartButton()->isVisible());
        QCOMPARE(f.service->examChecks.size(), 0);  // showing checks nothing

        // Checking, then Running.
        Click(StartButton());
        QVERIFY(StartButton()->IsBusy());
        QVERIFY(StartButton()->findChild<WLoad *>()->isVisible());
        QTRY_VERIFY(Screen()->Active());
        QVERIFY(!StartButton()->IsBusy());
        QCOMPARE(f.service->examChecks.size(), 1);
        QCOMPARE(f.service->examChecks[0].lid, kLid);
        QCOMPARE(f.service->examChecks[0].exam, kOnline);

        // An online failure is reported; the next Start checks again.
        Answer(1);
        Click(EndButton());
        QTRY_COMPARE(f.service->uploads.size(), 1);
        const QByteArray failed = f.service->uploads[0];
        QCOMPARE(quint8(failed[0]), TestCourseService::kExamResult);
        QCOMPARE(failed.mid(2, 12), kLid);
        QCOMPARE(failed.mid(14, 12), kCid);
        QCOMPARE(failed.mid(26).toHex(), (kOnline + QByteArray(1, 1) + QByteArray::fromHex(kOnline.toHex().left(22) + "b1") +
                                          QByteArray(1, 0) + QByteArray::fromHex(kOnline.toHex().left(22) + "b2") +
                                          QByteArray(1, 1))
                                             .toHex());
        QVERIFY(!f.Item(kOnline).passed);
        Click(StartButton());
        QTRY_VERIFY(Screen()->Active());
        QCOMPARE(f.service->examChecks.size(), 2);

        // A pass is reported and stored; from then on nothing is checked.
        Answer(2);
        Click(EndButton());
        QTRY_COMPARE(f.service->uploads.size(), 2);
        QVERIFY(f.Item(kOnline).passed);
        QCOMPARE(UserRecord::Load(kLid).value("exams").toArray(), QJsonArray{QString(kOnline.toHex())});
        f.Start(kWaiting);
        f.Start(kOnline);  // rebuilt, with the passed part in the head
        Click(StartButton());
        QVERIFY(Screen()->Active());
        Click(EndButton());
        Settle();
        QCOMPARE(f.service->examChecks.size(), 2);
        QCOMPARE(f.service->uploads.size(), 2);  // a passed exam is never reported again
    }

    void offlineExamNeverChecks()
    {
        f.Start(kGate);
        Click(StartButton());
        QVERIFY(Screen()->Active());  // at once, without the service
        Click(EndButton());   // nothing answered: failed
        Settle();
        QCOMPARE(f.service->examChecks.size(), 0);
        QVERIFY(f.service->uploads.isEmpty());  // an offline failure is not reported
        for (const TestRequest &request : f.server->log)
            QVERIFY(request.body.isEmpty() || quint8(request.body[0]) != TestCourseService::kExamCheck);
        QCOMPARE(Fixture::Rows("SELECT * FROM uploads"), 0);
    }

    void xWaitWritesTheReferenceTime()
    {
        f.service->examWait = 3725;
        f.Start(kWaiting);
        Click(StartButton());
        QTRY_VERIFY(RetakeLabel()->isVisible());
        QVERIFY(!Screen()->Active());
        QVERIFY(!StartButton()->isVisible());
        QVERIFY(RetakeLabel()->text().endsWith(" 1:02:05"));
        // Exactly x-wait seconds remain once the exam's own wait is added.
        QCOMPARE(Reference(kWaiting), kStart + 3725 - 30 * 60);

        // Shown again later, the rest of the wait is read back.
        Screen()->Clock()->Step(725);
        f.Start(kOnline);
        f.Start(kWaiting);
        QVERIFY(RetakeLabel()->isVisible());
        QVERIFY(RetakeLabel()->text().endsWith(" 50:00"));
        QCOMPARE(f.service->examChecks.size(), 1);
    }

    void refusedCheckShowsTheConnectionError()
    {
        f.service->examCheckFault.drop = true;
        f.Start(kOnline);
        Click(StartButton());
        QTRY_VERIFY(ErrorLabel()->isVisible());
        QVERIFY(StartButton()->isVisible());
        QVERIFY(!StartButton()->IsBusy());
        QVERIFY(!Screen()->Active());
        f.service->examCheckFault = {};
        Click(StartButton());
        QVERIFY(!ErrorLabel()->isVisible());
        QTRY_VERIFY(Screen()->Active());
    }

    void leavingWhileCheckingDropsTheAnswer()
    {
        f.service->examCheckFault.delay = 300;
        f.Start(kOnline);
        Click(StartButton());
        f.Start(kIntro);
        Settle();
        QVERIFY(!Screen()->Active());
        QCOMPARE(f.win->Playback()->Content().id, kIntro);
        f.Start(kOnline);
        QVERIFY(StartButton()->isVisible());
        QVERIFY(!StartButton()->IsBusy());
    }

    void guardOnCloseOtherItemAndBack()
    {
        const CourseItem gate = f.Item(kGate);
        f.Start(gate.id);
        Click(StartButton());
        QVERIFY(Screen()->Active());

        // Another item.
        f.Start(kIntro);
        QTRY_COMPARE(Dialogs().size(), 1);
        QVERIFY(Said(Dialogs()[0], "Exam Active."));
        QCOMPARE(f.win->Playback()->Content().id, gate.id);
        QVERIFY(Screen()->isVisible());
        CloseDialogs();

        // Closing the program.
        f.win->close();
        QTRY_COMPARE(Dialogs().size(), 1);
        QVERIFY(f.win->isVisible());
        CloseDialogs();

        // Leaving the course.
        f.win->Side()->CoursePage()->BackButton()->click();
        QTRY_COMPARE(Dialogs().size(), 1);
        QVERIFY(f.win->Opening()->IsOpen());
        QVERIFY(f.win->Side()->CoursePage()->isVisible());
        QVERIFY(Screen()->Active());
        CloseDialogs();

        // Over: the other item opens.
        Click(EndButton());
        f.Start(kIntro);
        QCOMPARE(f.win->Playback()->Content().id, kIntro);
        QVERIFY(Dialogs().isEmpty());
    }

    void goToExamThenTheGateLifts()
    {
        // Error 5 names the prerequisite; its button opens the exam.
        f.Start(kGated);
        MError *error = f.win->Screen()->ErrorLayer();
        QTRY_VERIFY(error->isVisible());
        QCOMPARE(error->Text(), QString("App Exam."));
        auto *exam = error->findChild<QPushButton *>("examButton");
        QVERIFY(exam->isVisible());
        exam->click();
        QCOMPARE(f.win->Playback()->Content().id, kGate);
        QVERIFY(Screen()->isVisible());
        QVERIFY(!error->isVisible());
        QCOMPARE(Screen()->Shown().id, kGate);

        // Passed: reported, stored, and the gated page opens.
        Click(StartButton());
        Answer(1);
        Click(EndButton());
        QVERIFY(f.Item(kGate).passed);
        QTRY_COMPARE(f.service->uploads.size(), 1);
        QCOMPARE(f.service->uploads[0].mid(26, 12), kGate);
        f.Start(kGated);
        QCOMPARE(f.win->Playback()->Content().id, kGated);
        QVERIFY(f.win->findChild<MText *>()->isVisible());

        // The course opened again reads the pass from the user record.
        f.win->Side()->CoursePage()->BackButton()->click();
        QTRY_VERIFY(!f.win->Opening()->IsOpen());
        f.win->Course(kLid, kCid);
        QTRY_VERIFY(f.win->Side()->CoursePage()->isVisible() && f.win->Side()->isEnabled());
        QVERIFY(f.Item(kGate).passed);
        f.Start(kGated);
        QCOMPARE(f.win->Playback()->Content().id, kGated);
    }
};

QTEST_MAIN(TestExamSession)
#include "tst_examsession.moc"
