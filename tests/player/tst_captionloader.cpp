// Caption files are read off the GUI thread under the lesson's run number:
// only the current run's result arrives, with the tracks it could read and
// the names of the files it could not.
#include "player/CaptionLoader.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

class TestCaptionLoader : public QObject
{
    Q_OBJECT
private slots:
    void OnlyTheCurrentRunArrives();
};

void TestCaptionLoader::OnlyTheCurrentRunArrives()
{
    QTemporaryDir dir;
    auto write = [&dir](const char *name, const QByteArray &bytes) {
        QFile file(dir.filePath(QString::fromLatin1(name)));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    };
    write("l.en.srt", "1\n00:00:01,000 --> 00:00:02,000\nHello\n\n");
    write("l.fa.srt", "not captions at all");
    write("l.orvi", "");
    const auto sources = CaptionFile::Beside(dir.filePath(QStringLiteral("l.orvi")));
    QCOMPARE(sources.size(), 2);

    qRegisterMetaType<QVector<CaptionTrack>>();
    CaptionLoader loader;
    QSignalSpy loaded(&loader, &CaptionLoader::Loaded);
    loader.Load(1, sources);
    loader.Load(2, sources);
    QTRY_COMPARE_WITH_TIMEOUT(loaded.size(), 1, 20000);
    QTest::qWait(300);  // run 1 finished too, and was dropped
    QCOMPARE(loaded.size(), 1);
    const QList<QVariant> args = loaded.first();
    QCOMPARE(args.at(0).toInt(), 2);
    const auto tracks = args.at(1).value<QVector<CaptionTrack>>();
    QCOMPARE(tracks.size(), 1);
    QCOMPARE(tracks.first().Language(), QStringLiteral("en"));
    const QStringList failures = args.at(2).toStringList();
    QCOMPARE(failures.size(), 1);
    QVERIFY2(failures.first().startsWith(QStringLiteral("l.fa.srt")), qPrintable(failures.first()));

    // A lesson stopped: what its load finds is dropped.
    loaded.clear();
    loader.Load(3, sources);
    loader.Stop();
    QTest::qWait(500);
    QCOMPARE(loaded.size(), 0);
}

QTEST_GUILESS_MAIN(TestCaptionLoader)
#include "tst_captionloader.moc"
