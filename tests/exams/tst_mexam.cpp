// The exam screen on its own, with a stepped clock: the Ready state and its
// head, grading on the screen with the green answers, the one-minute
// attempt's label sequence and end, the retake countdown and its reference
// time, reopening the shown exam, passed exams, exams without questions or
// with odd ids, options beyond the fourth, question pictures and the guard.
#include "support/TestData.h"
#include "support/TestDb.h"

#include "widgets/WDialog.h"
#include "exams/BLoad.h"
#include "exams/ExamClock.h"
#include "exams/MExam.h"
#include "exams/WQuestion.h"
#include "widgets/LImage.h"
#include "base/UserRecord.h"
#include "library/WExam.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QImage>
#include <QGridLayout>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QRadioButton>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QtTest>

namespace {

const QByteArray kLid = QByteArray::fromHex("00112233445566778899aabb");
const QString kExamId = "eeeeeeeeeeeeeeeeeeeeee01";
const QString kOtherId = "eeeeeeeeeeeeeeeeeeeeee02";
constexpr qint64 kStart = 1700000000;  // the stepped clock's first second

QString QuestionId(int i)
{
    return QString("%1").arg(0xb00 + i, 24, 16, QChar('0'));
}

QJsonArray Questions(int count)
{
    QJsonArray items;
    for (int i = 1; i <= count; ++i)
        items.append(QJsonObject{{"_id", QuestionId(i)},
                                 {"desc", QString("Question %1?").arg(i)},
                                 {"opts", QJsonArray{"right", "wrong a", "wrong b", "wrong c"}}});
    return items;
}

QJsonObject Entry(const QString &id, const QJsonObject &rules, const QJsonArray &items)
{
    return QJsonObject{{"type", "exm"}, {"stat", 1}, {"_id", id}, {"name", "Quiz"}, {"exam", rules}, {"items", items}};
}

QString Plain(QLabel *label)
{
    QTextDocument document;
    document.setHtml(label->text());
    return document.toPlainText();
}

} // namespace

class TestMExam : public QObject
{
    Q_OBJECT
    TestData *data = nullptr;
    QTemporaryDir pictures;
    QPointer<MExam> screen;
    QList<WExam *> exams;

    WExam *Make(const QJsonObject &rules, const QJsonArray &items, const QString &id = kExamId,
                const QJsonArray &passed = {})
    {
        auto *exam = new WExam(1, Entry(id, rules, items), nullptr, nullptr, passed);
        exams.append(exam);
        return exam;
    }

    static void Click(BLoad *button)
    {
        QVERIFY(button->isVisible());
        QTest::mouseClick(button, Qt::LeftButton);
    }

    // Chooses option pattern[i] of question i (-1 leaves it unanswered).
    void Answer(const QVector<int> &pattern)
    {
        for (int i = 0; i < pattern.size(); ++i)
            if (pattern[i] >= 0)
                screen->questions[i]->group->button(pattern[i])->click();
    }

    // k correct answers of n, the rest wrong.
    void AnswerCorrectly(int k, int n)
    {
        QVector<int> pattern;
        for (int i = 0; i < n; ++i)
            pattern << (i < k ? 0 : 1 + i % 3);
        Answer(pattern);
    }

    qint64 Reference(const QString &id = kExamId)
    {
        QSqlQuery query;
        query.prepare("SELECT num FROM metas WHERE id=? AND key=0");
        query.addBindValue(QByteArray::fromHex(id.toLatin1()));
        if (!query.exec() || !query.next())
            return -1;
        return query.value(0).toLongLong();
    }

    QList<WDialog *> Dialogs() const
    {
        QList<WDialog *> open;
        for (WDialog *dialog : screen->window()->findChildren<WDialog *>())
            if (dialog->isVisible())
                open << dialog;
        return open;
    }

    // The dialog's visible text holds key.
    static bool Said(WDialog *dialog, const QString &key)
    {
        for (QLabel *label : dialog->findChildren<QLabel *>())
            if (label->isVisible() && label->text().contains(key))
                return true;
        return false;
    }

private slots:
    void initTestCase() { qRegisterMetaType<WExam *>(); }

    void init()
    {
        data = new TestData;
        QVERIFY(TestDb::Start());
        screen = new MExam();
        screen->resize(800, 600);
        screen->clock->SetManual(kStart);
        screen->SetCourse(kLid, QDir(pictures.path()));
    }

    void cleanup()
    {
        delete screen;
        qDeleteAll(exams);
        exams.clear();
        TestDb::Stop();
        delete data;
    }

    void readyShowsTheHeadAndStart()
    {
        WExam *exam = Make({{"time", 5}, {"mark", 60}, {"wait", 90}, {"preq", 1}}, Questions(3));
        screen->Show(exam);
        QVERIFY(screen->isVisible());
        QCOMPARE(screen->layoutDirection(), Qt::RightToLeft);
        QVERIFY(screen->startButton->isVisible());
        QVERIFY(!screen->endButton->isVisible());
        QVERIFY(!screen->container->isVisible());
        QVERIFY(!screen->timeLabel->isVisible());
        QVERIFY(!screen->retakeLabel->isVisible());
        QCOMPARE(screen->questions.size(), 3);
        const QString features = Plain(screen->featureLabel);
        QVERIFY(features.contains(QChar(0xE001) + QString(" پیش نیاز مطالب بعدی")));
        QVERIFY(features.contains(" حداقل درصد صحیح: 60"));
        QVERIFY(features.contains(" مدت آزمون: 5 دقیقه"));
        QVERIFY(features.contains(" شرکت مجدد: 2 ساعت"));
        QVERIFY(!features.contains("گذرانده شده"));
        // The first question has no dotted line above it.
        QCOMPARE(screen->questions[0]->objectName(), QString());
        QCOMPARE(screen->questions[1]->objectName(), QString("question"));
        QCOMPARE(screen->startButton->label->text(), QString("Start Exam"));
    }

    void noFeatureLineWhenNothingApplies()
    {
        screen->Show(Make({}, Questions(1)));
        QCOMPARE(screen->featureLabel, nullptr);
    }

    void gradingOnTheScreen_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("mark");
        QTest::addColumn<int>("correct");
        QTest::addColumn<bool>("passes");
        QTest::newRow("10 questions, mark 70, 7 correct pass") << 10 << 70 << 7 << true;
        QTest::newRow("10 questions, mark 70, 6 correct fail") << 10 << 70 << 6 << false;
        QTest::newRow("2 of 3 are 67 percent: mark 67 passes") << 3 << 67 << 2 << true;
        QTest::newRow("2 of 3 are 67 percent: mark 68 fails") << 3 << 68 << 2 << false;
        QTest::newRow("mark 0 passes with nothing correct") << 4 << 0 << 0 << true;
        QTest::newRow("no questions, mark 0, passes") << 0 << 0 << 0 << true;
        QTest::newRow("no questions, mark 1, fails") << 0 << 1 << 0 << false;
    }

    void gradingOnTheScreen()
    {
        QFETCH(int, count);
        QFETCH(int, mark);
        QFETCH(int, correct);
        QFETCH(bool, passes);
        WExam *exam = Make({{"mark", mark}}, Questions(count));
        QSignalSpy reports(screen, &MExam::Report);
        QSignalSpy passed(screen, &MExam::Passed);
        screen->Show(exam);
        Click(screen->startButton);
        QVERIFY(screen->Active());
        QVERIFY(screen->container->isVisible());
        QVERIFY(screen->endButton->isVisible());
        QVERIFY(!screen->timeLabel->isVisible());  // no time limit
        AnswerCorrectly(correct, count);
        Click(screen->endButton);

        QVERIFY(!screen->Active());
        QVERIFY(screen->resultLabel->isVisible());
        QVERIFY(!screen->endButton->isVisible());
        const QString result = Plain(screen->resultLabel);
        QVERIFY2(result.contains(QString("پاسخ صحیح به %1 از %2 سوال").arg(correct).arg(count)), qPrintable(result));
        QCOMPARE(exam->passed, passes);
        if (passes) {
            QVERIFY(result.contains("کسب شد"));
            QVERIFY(screen->resultLabel->text().contains("#098"));
            // The correct options in green, the user's choices kept.
            QVERIFY(screen->container->isVisible());
            QCOMPARE(screen->container->styleSheet(), QString("#answer {color: #098}"));
            for (int i = 0; i < count; ++i)
                QCOMPARE(screen->questions[i]->Chosen(), i < correct ? 0 : 1 + i % 3);
            QVERIFY(!screen->startButton->isVisible());
            QCOMPARE(passed.size(), 1);
            QCOMPARE(reports.size(), 1);  // an offline pass is reported
            QCOMPARE(UserRecord::Load(kLid).value("exams").toArray(), QJsonArray{kExamId});
        } else {
            QVERIFY(result.contains("کسب نشد"));
            QVERIFY(screen->resultLabel->text().contains("#B05"));
            QVERIFY(!screen->container->isVisible());
            QVERIFY(screen->startButton->isVisible());  // no wait: again at once
            QCOMPARE(passed.size(), 0);
            QCOMPARE(reports.size(), 0);  // an offline failure is not reported
            QVERIFY(UserRecord::Load(kLid).isEmpty());
        }
    }

    void recordLeavesUnansweredOut()
    {
        WExam *exam = Make({{"mark", 0}}, Questions(4));
        QSignalSpy reports(screen, &MExam::Report);
        screen->Show(exam);
        Click(screen->startButton);
        Answer({0, -1, 2, -1});
        Click(screen->endButton);
        QCOMPARE(reports.size(), 1);
        const QByteArray expected = QByteArray::fromHex(kExamId.toLatin1()) + QByteArray(1, 1) +
                                    QByteArray::fromHex(QuestionId(1).toLatin1()) + QByteArray(1, 0) +
                                    QByteArray::fromHex(QuestionId(3).toLatin1()) + QByteArray(1, 2);
        QCOMPARE(reports[0][0].toByteArray().toHex(), expected.toHex());
    }

    void oneMinuteAttempt()
    {
        WExam *exam = Make({{"time", 1}, {"mark", 100}}, Questions(2));
        screen->Show(exam);
        Click(screen->startButton);
        QVERIFY(screen->timeLabel->isVisible());
        QCOMPARE(screen->timeLabel->pos(), QPoint(18, screen->height() - 48));
        QStringList shown{screen->timeLabel->text()};
        int steps = 0;
        while (screen->Active() && steps < 100) {
            screen->clock->Step();
            ++steps;
            shown << screen->timeLabel->text();
        }
        QStringList expected{"00:01:00", "00:01:00"};
        for (int s = 59; s >= 0; --s)
            expected << QString("00:00:%1").arg(s, 2, 10, QChar('0'));
        QCOMPARE(shown, expected);
        QCOMPARE(steps, 61);  // t x 60 + 1 seconds
        QVERIFY(!screen->timeLabel->isVisible());
        QVERIFY(screen->timeOverLabel->isVisible());
        QVERIFY(screen->resultLabel->isVisible());
        QVERIFY(!screen->endButton->isVisible());
        // Nothing more happens on later beats.
        screen->clock->Step(5);
        QVERIFY(screen->timeOverLabel->isVisible());
    }

    void timeLabelFollowsResize()
    {
        screen->Show(Make({{"time", 1500}}, Questions(1)));
        Click(screen->startButton);
        QCOMPARE(screen->timeLabel->text(), QString("25:00:00"));
        screen->resize(640, 400);
        QCOMPARE(screen->timeLabel->pos(), QPoint(18, 400 - 48));
    }

    // Found by fuzzing: minutes beyond an int's seconds overflowed the
    // attempt's and the retake's counters. They are clamped to 68 years.
    void limitsBeyondTheCountersAreClamped()
    {
        WExam *exam = Make({{"time", 1e12}, {"mark", 100}, {"wait", 1e12}}, Questions(2));
        QCOMPARE(exam->duration, 35791394);
        QCOMPARE(exam->wait, 35791394);
        screen->Show(exam);
        Click(screen->startButton);
        QCOMPARE(screen->timeLabel->text(), QString("596523:14:00"));
        AnswerCorrectly(1, 2);
        Click(screen->endButton);
        QCOMPARE(Plain(screen->retakeLabel), QString("› شرکت مجدد در آزمون پس از: 24855d/3:14:0"));
        QVERIFY(!screen->startButton->isVisible());
    }

    void failedExamWaits90Minutes()
    {
        WExam *exam = Make({{"mark", 100}, {"wait", 90}}, Questions(2));
        screen->Show(exam);
        Click(screen->startButton);
        AnswerCorrectly(1, 2);
        Click(screen->endButton);
        QVERIFY(!screen->startButton->isVisible());
        QVERIFY(screen->retakeLabel->isVisible());
        QCOMPARE(Plain(screen->retakeLabel), QString("› شرکت مجدد در آزمون پس از: 1:30:0"));
        QCOMPARE(Reference(), kStart);

        screen->clock->Step(5398);
        QCOMPARE(Plain(screen->retakeLabel), QString("› شرکت مجدد در آزمون پس از: 2"));
        QVERIFY(!screen->startButton->isVisible());
        screen->clock->Step();
        // After the beat that showed 1: Ready again.
        QVERIFY(screen->startButton->isVisible());
        QVERIFY(!screen->retakeLabel->isVisible());
        QVERIFY(!screen->resultLabel->isVisible());
        QVERIFY(!screen->timeOverLabel->isVisible());
    }

    void reopeningWithinTheWaitShowsTheRest()
    {
        WExam *exam = Make({{"mark", 100}, {"wait", 90}}, Questions(1));
        WExam *other = Make({}, Questions(1), kOtherId);
        screen->Show(exam);
        Click(screen->startButton);
        Click(screen->endButton);  // unanswered: failed
        screen->clock->Step(600);
        screen->Show(other);
        screen->hide();
        screen->Show(exam);  // rebuilt from the stored reference time
        QVERIFY(screen->retakeLabel->isVisible());
        QVERIFY(!screen->startButton->isVisible());
        QCOMPARE(Plain(screen->retakeLabel), QString("› شرکت مجدد در آزمون پس از: 1:20:0"));
        // Past the wait the exam is ready at once.
        screen->clock->Step(4800);
        screen->Show(other);
        screen->Show(exam);
        QVERIFY(screen->startButton->isVisible());
        QVERIFY(!screen->retakeLabel->isVisible());
    }

    void reopeningTheShownExamClearsChoicesOnly()
    {
        WExam *exam = Make({{"mark", 100}, {"wait", 5}}, Questions(3));
        screen->Show(exam);
        Click(screen->startButton);
        Answer({0, 1, 2});
        Click(screen->endButton);
        const QString result = screen->resultLabel->text();
        screen->clock->Step(10);
        const QString countdown = screen->retakeLabel->text();
        QCOMPARE(Plain(screen->retakeLabel), QString("› شرکت مجدد در آزمون پس از: 4:50"));
        screen->hide();
        screen->Show(exam);
        QVERIFY(screen->isVisible());
        for (WQuestion *question : screen->questions)
            QCOMPARE(question->Chosen(), -1);
        QVERIFY(screen->resultLabel->isVisible());
        QCOMPARE(screen->resultLabel->text(), result);
        QCOMPARE(screen->retakeLabel->text(), countdown);
        screen->clock->Step();
        QCOMPARE(Plain(screen->retakeLabel), QString("› شرکت مجدد در آزمون پس از: 4:49"));
        // Exclusivity is back: one choice per question.
        screen->questions[0]->group->button(1)->click();
        screen->questions[0]->group->button(2)->click();
        QCOMPARE(screen->questions[0]->Chosen(), 2);
        QVERIFY(!screen->questions[0]->group->button(1)->isChecked());
    }

    void passedExamIsNeverReportedAgain()
    {
        WExam *exam = Make({{"mark", 50}, {"wait", 30}, {"online", 1}}, Questions(2), kExamId, QJsonArray{kExamId});
        QVERIFY(exam->passed);
        QSignalSpy reports(screen, &MExam::Report);
        QSignalSpy passed(screen, &MExam::Passed);
        screen->Show(exam);
        QVERIFY(Plain(screen->featureLabel).startsWith(QChar(0xE004) + QString(" گذرانده شده")));
        // A passed exam begins without the online check.
        Click(screen->startButton);
        QVERIFY(screen->Active());
        Click(screen->endButton);  // failed, but passed before: no wait
        QVERIFY(screen->startButton->isVisible());
        QCOMPARE(Reference(), qint64(-1));
        Click(screen->startButton);
        AnswerCorrectly(2, 2);
        Click(screen->endButton);
        QCOMPARE(reports.size(), 0);
        QCOMPARE(passed.size(), 0);
        QVERIFY(UserRecord::Load(kLid).isEmpty());
        QVERIFY(exam->passed);
    }

    void greenAnswersAreGoneDuringTheNextAttempt()
    {
        WExam *exam = Make({{"mark", 50}}, Questions(2));
        WExam *other = Make({}, Questions(1), kOtherId);
        screen->Show(exam);
        Click(screen->startButton);
        AnswerCorrectly(2, 2);
        Click(screen->endButton);
        QCOMPARE(screen->container->styleSheet(), QString("#answer {color: #098}"));
        screen->Show(other);
        screen->Show(exam);  // rebuilt: passed in the head, Ready
        QVERIFY(Plain(screen->featureLabel).contains("گذرانده شده"));
        Click(screen->startButton);
        QCOMPARE(screen->container->styleSheet(), QString());
    }

    void examIdNotHexIsGradedButNeverStored()
    {
        WExam *exam = Make({{"mark", 50}, {"wait", 10}, {"online", 0}}, Questions(2), "g0000000000000000000000x");
        QVERIFY(!exam->validId);
        QSignalSpy reports(screen, &MExam::Report);
        screen->Show(exam);
        Click(screen->startButton);
        Click(screen->endButton);  // failed: the wait runs on the screen only
        QVERIFY(screen->retakeLabel->isVisible());
        QCOMPARE(TestDb::Count("SELECT * FROM metas"), 0);
        screen->clock->Step(600);
        Click(screen->startButton);
        AnswerCorrectly(2, 2);
        Click(screen->endButton);
        QVERIFY(Plain(screen->resultLabel).contains("کسب شد"));
        QVERIFY(exam->passed);
        QCOMPARE(reports.size(), 0);
        QCOMPARE(TestDb::Count("SELECT * FROM metas"), 0);
    }

    void optionsBeyondTheFourthAreNotShown()
    {
        QJsonArray items{QJsonObject{{"_id", QuestionId(1)},
                                     {"desc", "Five options"},
                                     {"opts", QJsonArray{"a", "b", "c", "d", "e"}}}};
        screen->Show(Make({}, items));
        WQuestion *question = screen->questions[0];
        QCOMPARE(question->group->buttons().size(), 4);
        QCOMPARE(question->findChildren<QRadioButton *>().size(), 4);
        QCOMPARE(question->grid->count(), 4);
        // Option j sits in cell placement[j]; option 0 carries the green name.
        for (int j = 0; j < 4; ++j) {
            QWidget *cell = question->grid->itemAtPosition(question->placement[j] / 2, question->placement[j] % 2)->widget();
            QCOMPARE(question->group->id(cell->findChild<QRadioButton *>()), j);
        }
        QCOMPARE(question->findChildren<QLabel *>("answer").size(), 1);
        QCOMPARE(Plain(question->findChild<QLabel *>("answer")), QString("a"));
    }

    void questionPictures()
    {
        QImage image(200, 100, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        QVERIFY(image.save(pictures.filePath("shapes.png")));
        QJsonArray items{QJsonObject{{"_id", QuestionId(1)}, {"desc", "Look"}, {"img", "shapes.png"}, {"opts", QJsonArray{"a"}}},
                         QJsonObject{{"_id", QuestionId(2)}, {"desc", "Missing"}, {"img", "none.png"}, {"opts", QJsonArray{"a"}}},
                         QJsonObject{{"_id", QuestionId(3)}, {"desc", "Outside"}, {"img", "../x.png"}, {"opts", QJsonArray{"a"}}}};
        screen->Show(Make({}, items));
        // LImage has no meta-object of its own: found by name, then cast.
        auto *picture = dynamic_cast<LImage *>(screen->questions[0]->findChild<QLabel *>("image"));
        QVERIFY(picture);
        QCOMPARE(picture->objectName(), QString("image"));
        QCOMPARE(picture->NaturalSize().width(), 200);
        QCOMPARE(picture->NaturalSize().height(), 100);
        // A picture that cannot be read is an empty area; the exam goes on.
        for (int i : {1, 2}) {
            auto *empty = dynamic_cast<LImage *>(screen->questions[i]->findChild<QLabel *>("image"));
            QVERIFY(empty);
            QCOMPARE(empty->NaturalSize().width(), 0);
        }
    }

    void guardDuringAnAttempt()
    {
        QWidget window;
        screen->setParent(&window);
        window.resize(800, 600);
        window.show();
        screen->Show(Make({{"mark", 50}}, Questions(1)));
        QVERIFY(!screen->Guard());
        Click(screen->startButton);
        QVERIFY(screen->Guard());
        QTRY_COMPARE(Dialogs().size(), 1);
        QVERIFY(Said(Dialogs()[0], "Exam Active."));
        Dialogs()[0]->reject();
        Click(screen->endButton);
        QVERIFY(!screen->Guard());
        screen->setParent(nullptr);
    }

    void aNewCourseEmptiesTheScreen()
    {
        WExam *exam = Make({{"time", 2}}, Questions(1));
        screen->Show(exam);
        Click(screen->startButton);
        QVERIFY(screen->Active());
        screen->SetCourse(kLid, QDir(pictures.path()));
        QVERIFY(!screen->Active());
        QVERIFY(!screen->timeLabel->isVisible());
        QCOMPARE(screen->content, nullptr);
        screen->clock->Step(200);  // the old beats are stopped
        screen->Show(exam);
        QVERIFY(screen->startButton->isVisible());
    }
};

QTEST_MAIN(TestMExam)
#include "tst_mexam.moc"
