// The exam rules as tables: grading with halves up, the head's wait and
// feature texts (in Farsi and English), the result record's bytes, what is
// reported, the online check's body and x-wait, and the random placement
// of options.
#include "exams/ExamRules.h"
#include "exams/WQuestion.h"

#include <QTranslator>
#include <QtTest>

#include <algorithm>

// Checks the static functions of ExamRules and the option shuffle of WQuestion against fixed
// expectations, without a window or a service. QTest pairs each slot ending in _data with the slot
// of the same name and runs that slot once per row, fetching the columns by name. The texts depend
// on the installed translator, so the Farsi catalogue is put back before each run and one test
// switches to English itself. The declaration here lets a vector of answers travel through a
// QVariant, which a table column needs.
Q_DECLARE_METATYPE(QVector<ExamRules::Answer>)

class TestExamRules : public QObject
{
    Q_OBJECT
    QTranslator catalogue;

    // The texts in language from now on.
    void Speak(const QString &language)
    {
        // Taking the translator out first keeps it from being installed twice, since Speak runs
        // again before each test row. On the first call nothing is installed yet and the false
        // result is ignored.
        QCoreApplication::removeTranslator(&catalogue);
        // A failing QVERIFY returns from Speak only; the failure is recorded, but a test body that
        // called Speak carries on.
        QVERIFY(catalogue.load(":/qm/" + language));
        QVERIFY(QCoreApplication::installTranslator(&catalogue));
    }

private slots:
    // Runs before each data row as well as each test function, so the English set by englishTexts
    // does not leak into later tests.
    void init() { Speak("Farsi"); }

    void grading_data()
    {
        QTest::addColumn<int>("correct");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("mark");
        QTest::addColumn<int>("percent");
        QTest::addColumn<bool>("passes");
        QTest::newRow("7 of 10 reach mark 70") << 7 << 10 << 70 << 70 << true;
        QTest::newRow("6 of 10 miss mark 70") << 6 << 10 << 70 << 60 << false;
        // The mark is compared with the rounded percentage: 2 of 3 is 66.67, which becomes 67 and
        // so reaches a mark of 67.
        QTest::newRow("2 of 3 are 67 percent") << 2 << 3 << 67 << 67 << true;
        QTest::newRow("1 of 3 are 33 percent") << 1 << 3 << 34 << 33 << false;
        QTest::newRow("1 of 8 is 12.5, halves up") << 1 << 8 << 13 << 13 << true;
        QTest::newRow("mark 0 passes with none correct") << 0 << 5 << 0 << 0 << true;
        // A count of zero must give 0 percent instead of dividing by zero; whether that passes
        // then depends on the mark alone, as this row and the next show.
        QTest::newRow("no questions give 0 percent") << 0 << 0 << 1 << 0 << false;
        QTest::newRow("no questions pass mark 0") << 0 << 0 << 0 << 0 << true;
        QTest::newRow("all correct") << 10 << 10 << 100 << 100 << true;
    }

    void grading()
    {
        QFETCH(int, correct);
        QFETCH(int, count);
        QFETCH(int, mark);
        QFETCH(int, percent);
        QFETCH(bool, passes);
        QCOMPARE(ExamRules::Percent(correct, count), percent);
        QCOMPARE(ExamRules::Passes(ExamRules::Percent(correct, count), mark), passes);
    }

    void waitText_data()
    {
        QTest::addColumn<int>("minutes");
        QTest::addColumn<QString>("text");
        QTest::newRow("1 minute") << 1 << "1 دقیقه";
        // The unit changes just above 60 and just above 1440 minutes, and rounding happens within
        // the chosen unit: 61 / 60 is 1.02, shown as 1 hour, while 1440 is still 24 hours.
        QTest::newRow("60 minutes stay minutes") << 60 << "60 دقیقه";
        QTest::newRow("61 minutes are 1 hour") << 61 << "1 ساعت";
        QTest::newRow("90 minutes are 2 hours (halves up)") << 90 << "2 ساعت";
        QTest::newRow("89 minutes are 1 hour") << 89 << "1 ساعت";
        QTest::newRow("1440 minutes are 24 hours") << 1440 << "24 ساعت";
        QTest::newRow("1441 minutes are 1 day") << 1441 << "1 روز";
        // 2147483647 / 1440 is about 1491308.09. Rounding by adding half a day (720) in int
        // arithmetic would overflow before the division.
        QTest::newRow("the largest int does not wrap") << 2147483647 << "1491308 روز";
        QTest::newRow("2160 minutes are 2 days (halves up)") << 2160 << "2 روز";
    }

    void waitText()
    {
        QFETCH(int, minutes);
        QFETCH(QString, text);
        QCOMPARE(ExamRules::WaitText(minutes), text);
    }

    void features_data()
    {
        QTest::addColumn<bool>("passed");
        QTest::addColumn<bool>("prerequisite");
        QTest::addColumn<int>("mark");
        QTest::addColumn<int>("minutes");
        QTest::addColumn<int>("wait");
        QTest::addColumn<QStringList>("parts");
        // A false flag or a zero number leaves its part out, so with nothing set the text is
        // empty.
        QTest::newRow("nothing applies") << false << false << 0 << 0 << 0 << QStringList();
        // Parts come in a fixed order: passed, prerequisite, mark, duration, wait. Each starts
        // with its own private-use character, whose codes do not follow that order.
        QTest::newRow("all apply, in order")
            << true << true << 60 << 5 << 90
            << QStringList{QChar(0xE004) + QString(" گذرانده شده"), QChar(0xE001) + QString(" پیش نیاز مطالب بعدی"),
                           QChar(0xE002) + QString(" حداقل درصد صحیح: 60"),
                           QChar(0xE000) + QString(" مدت آزمون: 5 دقیقه"),
                           QChar(0xE003) + QString(" شرکت مجدد: 2 ساعت")};
        QTest::newRow("wait of 2160 minutes in days")
            << false << false << 0 << 0 << 2160 << QStringList{QChar(0xE003) + QString(" شرکت مجدد: 2 روز")};
    }

    void features()
    {
        QFETCH(bool, passed);
        QFETCH(bool, prerequisite);
        QFETCH(int, mark);
        QFETCH(int, minutes);
        QFETCH(int, wait);
        QFETCH(QStringList, parts);
        const QString text = ExamRules::Features(passed, prerequisite, mark, minutes, wait);
        QStringList shown;
        // Five spaces separate the parts. Empty pieces are skipped so that an empty text gives an
        // empty list; the loop variable is a copy, so stripping its tags leaves the text
        // untouched.
        for (QString part : text.split(QString(5, ' '), Qt::SkipEmptyParts))
            shown << part.remove(QRegularExpression("<[^>]*>"));
        if (parts.isEmpty())
            QVERIFY(text.isEmpty());
        else
            QCOMPARE(shown, parts);
        // Tags are stripped from the compared parts, so the colour of the passed part needs this
        // check on the raw text.
        if (passed)
            QVERIFY(text.startsWith("<span style='white-space: nowrap; color: #098;'>"));
    }

    void englishTexts()
    {
        Speak("English");
        QCOMPARE(ExamRules::WaitText(90), QString("2 h"));
        QCOMPARE(ExamRules::WaitText(2160), QString("2 d"));
        QCOMPARE(ExamRules::WaitText(5), QString("5 min"));
        QString text = ExamRules::Features(true, true, 60, 5, 90);
        text.remove(QRegularExpression("<[^>]*>"));
        // Empty pieces are kept here, unlike in features, so a stray separator at either end or
        // between parts would fail the comparison.
        QCOMPARE(text.split(QString(5, ' ')),
                 (QStringList{QChar(0xE004) + QString(" Passed"), QChar(0xE001) + QString(" Needed for the next items"),
                              QChar(0xE002) + QString(" Pass mark: 60%"), QChar(0xE000) + QString(" Duration: 5 min"),
                              QChar(0xE003) + QString(" Retake after: 2 h")}));
    }

    void record_data()
    {
        QTest::addColumn<QVector<ExamRules::Answer>>("answers");
        // The tail is one byte counting the answers with option 0, the right one, then 13 bytes
        // per recorded answer: 12 for the question id and one for the chosen option. Options 0, 3,
        // 0 give a count of 02.
        QTest::addColumn<QByteArray>("tail");  // after the exam id, in hexadecimal
        const QString q1 = "0000000000000000000000b1";
        const QString q2 = "0000000000000000000000B2";  // upper case names the same id
        const QString q3 = "0000000000000000000000b3";
        QTest::newRow("answered pairs in order")
            << QVector<ExamRules::Answer>{{q1, 0}, {q2, 3}, {q3, 0}}
            << QByteArray("02" "0000000000000000000000b1" "00" "0000000000000000000000b2" "03"
                          "0000000000000000000000b3" "00");
        // An option of -1 means unanswered: it adds neither to the count nor to the entries.
        QTest::newRow("unanswered left out")
            << QVector<ExamRules::Answer>{{q1, -1}, {q2, 1}, {q3, -1}}
            << QByteArray("00" "0000000000000000000000b2" "01");
        // One id is too short and the other has the right length but is not hexadecimal. Both were
        // answered with option 0, so the count is 02 although the single entry is that of q3.
        QTest::newRow("question id that is not 24 hex digits is graded, not recorded")
            << QVector<ExamRules::Answer>{{"b1", 0}, {"zz00000000000000000000b2", 0}, {q3, 2}}
            << QByteArray("02" "0000000000000000000000b3" "02");
        QTest::newRow("no questions") << QVector<ExamRules::Answer>{} << QByteArray("00");
    }

    void record()
    {
        QFETCH(QVector<ExamRules::Answer>, answers);
        QFETCH(QByteArray, tail);
        const QByteArray exam = QByteArray::fromHex("eeeeeeeeeeeeeeeeeeeeee01");
        QCOMPARE(ExamRules::Record(exam, answers).toHex(), exam.toHex() + tail);
    }

    void recordCountSaturates()
    {
        QVector<ExamRules::Answer> answers;
        // Each number is padded to 24 hexadecimal digits, giving 130 distinct valid ids, all
        // answered correctly.
        for (int i = 0; i < 130; ++i)
            answers.append({QString("%1").arg(i, 24, 16, QChar('0')), 0});
        const QByteArray record = ExamRules::Record(QByteArray(12, 'e'), answers);
        // Byte 12 follows the 12-byte exam id. Read as a signed byte, 130 would turn into -126, so
        // the count stops at 127 while all 130 entries are still written.
        QCOMPARE(int(qint8(record[12])), 127);
        QCOMPARE(record.size(), 13 + 130 * 13);
    }

    void reported_data()
    {
        QTest::addColumn<bool>("validId");
        QTest::addColumn<bool>("passedBefore");
        QTest::addColumn<bool>("passedNow");
        QTest::addColumn<bool>("online");
        QTest::addColumn<bool>("reported");
        // The rows amount to: the id is valid, the exam was not passed before, and the attempt
        // either passed or was online.
        QTest::newRow("offline failure is not reported") << true << false << false << false << false;
        QTest::newRow("online failure is reported") << true << false << false << true << true;
        QTest::newRow("offline pass is reported") << true << false << true << false << true;
        QTest::newRow("online pass is reported") << true << false << true << true << true;
        QTest::newRow("passed exam, pass again: never") << true << true << true << true << false;
        QTest::newRow("passed exam, failure: never") << true << true << false << true << false;
        QTest::newRow("exam id that is not 24 hex digits: never") << false << false << true << true << false;
    }

    void reported()
    {
        QFETCH(bool, validId);
        QFETCH(bool, passedBefore);
        QFETCH(bool, passedNow);
        QFETCH(bool, online);
        QFETCH(bool, reported);
        QCOMPARE(ExamRules::Reported(validId, passedBefore, passedNow, online), reported);
    }

    void checkBody()
    {
        const QByteArray lid = QByteArray::fromHex("00112233445566778899aabb");
        const QByteArray exam = QByteArray::fromHex("eeeeeeeeeeeeeeeeeeeeee01");
        // Two fixed bytes come first, then both raw 12-byte ids, learner id before exam id, 26
        // bytes in all.
        QCOMPARE(ExamRules::CheckBody(lid, exam).toHex(), QByteArray("3202") + lid.toHex() + exam.toHex());
    }

    void wait_data()
    {
        QTest::addColumn<QByteArray>("header");
        QTest::addColumn<int>("seconds");
        // Whatever gives no usable number of seconds, be it missing, not numeric or negative,
        // counts as no wait; surrounding spaces are tolerated.
        QTest::newRow("missing") << QByteArray() << 0;
        QTest::newRow("decimal") << QByteArray("3725") << 3725;
        QTest::newRow("spaces") << QByteArray(" 60 ") << 60;
        QTest::newRow("not a number") << QByteArray("soon") << 0;
        QTest::newRow("negative") << QByteArray("-5") << 0;
    }

    void wait()
    {
        QFETCH(QByteArray, header);
        QFETCH(int, seconds);
        QCOMPARE(ExamRules::Wait(header), seconds);
    }

    void placementIsAPermutationAndVaries()
    {
        QSet<QString> seen;
        // With a uniform shuffle, the chance that some order is missing after 500 draws is about
        // 24 * (23/24)^500, roughly 1 in 70 million, so a chance failure is negligible.
        for (int i = 0; i < 500; ++i) {
            std::array<int, 4> cells = WQuestion::Placement();
            // The key has to be built before the sort below, which destroys the drawn order in
            // order to prove that each of 0 to 3 occurs exactly once.
            QString key;
            for (int c : cells)
                key += QString::number(c);
            seen.insert(key);
            std::sort(cells.begin(), cells.end());
            QCOMPARE(cells, (std::array<int, 4>{0, 1, 2, 3}));
        }
        // All 24 orders come up in 500 draws of a uniform shuffle.
        QCOMPARE(seen.size(), 24);
    }
};

// The macro creates the application object that installing a translator needs. The moc output is
// included below because the Q_OBJECT class is defined in a source file, not a header.
QTEST_MAIN(TestExamRules)
#include "tst_examrules.moc"
