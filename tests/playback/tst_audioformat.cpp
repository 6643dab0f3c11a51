// The output format a run asks of the sound device, from the device's
// preferred format and the audio settings.
#include "support/TestData.h"

#include "playback/Decoder.h"

#include <QtTest>

// QTest pairs choice_data with choice by name and runs the check once for each row of the table.
class tst_audioformat : public QObject
{
    Q_OBJECT

private slots:
    void choice_data();
    void choice();
};

void tst_audioformat::choice_data()
{
    // The first three columns are the settings, the next three what the device prefers, the last
    // five the expected answer. Each row must stream its values in this order.
    QTest::addColumn<QString>("asample");
    QTest::addColumn<int>("arate");
    QTest::addColumn<int>("amono");
    QTest::addColumn<int>("preferredType");
    QTest::addColumn<int>("preferredSize");
    QTest::addColumn<int>("preferredRate");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("rate");
    QTest::addColumn<int>("channels");

    // Held as int because the columns are int: QTest accepts a streamed value only if its type is
    // exactly the column's, which an enum value's is not.
    const int S = QAudioFormat::SignedInt, U = QAudioFormat::UnSignedInt, F = QAudioFormat::Float,
              X = QAudioFormat::Unknown;
    // An arate of 0 takes over the device's rate, here 44100. The "fixed rate" row asks for 22050
    // and gets it from the same device.
    QTest::newRow("auto keeps s16") << "Auto" << 0 << 0 << S << 16 << 44100 << "s16" << S << 16 << 44100 << 2;
    QTest::newRow("auto s24 becomes s16") << "Auto" << 0 << 0 << S << 24 << 48000 << "s16" << S << 16 << 48000 << 2;
    QTest::newRow("auto keeps s32") << "Auto" << 0 << 0 << S << 32 << 48000 << "s32" << S << 32 << 48000 << 2;
    QTest::newRow("auto float") << "Auto" << 0 << 0 << F << 32 << 48000 << "flt" << F << 32 << 48000 << 2;
    // The sample type decides here, not the size: a device preferring 16-bit unsigned samples gets
    // u8 with 8 bits, still at its own rate of 8000.
    QTest::newRow("auto unsigned") << "Auto" << 0 << 0 << U << 16 << 8000 << "u8" << U << 8 << 8000 << 2;
    QTest::newRow("auto unknown") << "Auto" << 0 << 0 << X << 0 << 44100 << "s16" << S << 16 << 44100 << 2;
    QTest::newRow("Int32 on float device") << "Int32" << 0 << 0 << F << 32 << 48000 << "s32" << S << 32 << 48000 << 2;
    QTest::newRow("Int16") << "Int16" << 0 << 0 << F << 32 << 48000 << "s16" << S << 16 << 48000 << 2;
    QTest::newRow("Float on s16 device") << "Float" << 0 << 0 << S << 16 << 44100 << "flt" << F << 32 << 44100 << 2;
    QTest::newRow("UInt8") << "UInt8" << 0 << 0 << S << 16 << 44100 << "u8" << U << 8 << 44100 << 2;
    QTest::newRow("fixed rate") << "Auto" << 22050 << 0 << S << 16 << 44100 << "s16" << S << 16 << 22050 << 2;
    QTest::newRow("mono") << "Auto" << 0 << 1 << S << 16 << 44100 << "s16" << S << 16 << 44100 << 1;
    // A missing device prefers nothing at all.
    QTest::newRow("no device") << "Auto" << 0 << 0 << X << -1 << -1 << "s16" << S << 16 << 44100 << 2;
}

void tst_audioformat::choice()
{
    QFETCH(QString, asample);
    QFETCH(int, arate);
    QFETCH(int, amono);
    QFETCH(int, preferredType);
    QFETCH(int, preferredSize);
    QFETCH(int, preferredRate);

    PlaySettings confs;
    confs.asample = asample;
    confs.arate = arate;
    confs.amono = amono;
    QAudioFormat preferred;
    preferred.setSampleType(QAudioFormat::SampleType(preferredType));
    preferred.setSampleSize(preferredSize);
    preferred.setSampleRate(preferredRate);
    // Six differs from the 2 passed to OutputFormat below, so taking over the device's count would
    // fail each row: they expect 2, or 1 with amono set.
    preferred.setChannelCount(6);
    preferred.setByteOrder(QAudioFormat::LittleEndian);

    QAudioFormat chosen;
    const QString name = Decoder::OutputFormat(confs, preferred, 2, &chosen);
    QTEST(name, "name");
    QTEST(int(chosen.sampleType()), "type");
    QTEST(chosen.sampleSize(), "size");
    QTEST(chosen.sampleRate(), "rate");
    QTEST(chosen.channelCount(), "channels");
    // No codec was set on preferred, so this one has to come from OutputFormat itself.
    QCOMPARE(chosen.codec(), QString("audio/pcm"));
    QCOMPARE(chosen.byteOrder(), QAudioFormat::LittleEndian);
}

QTEST_GUILESS_MAIN(tst_audioformat)
#include "tst_audioformat.moc"
