// The configuration record: defaults, the conversions and clamps of loading,
// and what Update stores.
#include "support/TestData.h"
#include "support/TestDb.h"

#include "base/Configs.h"

#include <QSqlQuery>
#include <QtTest>

// Checks how a Configs record is filled from the configs table and how changes get back into it.
// Tests that use CONFS start the database with Start(), while those that pass false put their rows
// in first and call Load on a record of their own. The update test writes through CONFS, then
// reads the table by SQL and loads a second record, so memory, stored bytes and a later load are
// checked apart.
class TestConfigs : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test calls this after every test function and every data row, also when a failed check
    // returned early, so the next Start does not meet a database left running. The test's local
    // TestData is already destroyed by then.
    void cleanup() { TestDb::Stop(); }

    void emptyTableGivesDefaults()
    {
        TestData data;
        QVERIFY(TestDb::Start());
        const Configs &c = *CONFS;
        QCOMPARE(c.vgpu, false);
        QCOMPARE(c.vlow, false);
        QCOMPARE(c.ppause, false);
        QCOMPARE(c.pcont, true);
        QCOMPARE(c.pnext, false);
        QCOMPARE(c.pratea, false);
        QCOMPARE(c.prate, 5);
        QCOMPARE(c.pgain, 50);
        QCOMPARE(c.vquality, 1);
        QCOMPARE(c.pcache, 2);
        QCOMPARE(c.dlfrom, -1);
        QCOMPARE(c.dltill, 0);
        QCOMPARE(c.arate, 0);
        QCOMPARE(c.vapi, QString("Auto"));
        QCOMPARE(c.adevice, QString("Default Output Device"));
        QCOMPARE(c.asample, QString("Auto"));
        QVERIFY(c.plang.isEmpty());
        QVERIFY(c.precs.isEmpty());
    }

    void loading_data()
    {
        // The key is what gets written to the table and the field is the member looked at
        // afterwards. They differ only in the last two rows, where the key must not reach any
        // field.
        QTest::addColumn<QString>("key");
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QVariant>("expected");

        QTest::newRow("pcache 0 clamps to 1") << "pcache" << QByteArray("0") << "pcache" << QVariant(1);
        QTest::newRow("pcache 500 clamps to 100") << "pcache" << QByteArray("500") << "pcache" << QVariant(100);
        QTest::newRow("pcache 101 clamps to 100") << "pcache" << QByteArray("101") << "pcache" << QVariant(100);
        QTest::newRow("pcache 37 kept") << "pcache" << QByteArray("37") << "pcache" << QVariant(37);
        // Text that is no number counts as 0 and the lower bound lifts it to 1. The pgain row
        // below has no such bound to lift it and expects 0.
        QTest::newRow("pcache not a number gives 1") << "pcache" << QByteArray("lots") << "pcache" << QVariant(1);
        QTest::newRow("vquality 7 clamps to 3") << "vquality" << QByteArray("7") << "vquality" << QVariant(3);
        QTest::newRow("vquality -2 clamps to 1") << "vquality" << QByteArray("-2") << "vquality" << QVariant(1);
        QTest::newRow("vquality 2 kept") << "vquality" << QByteArray("2") << "vquality" << QVariant(2);
        QTest::newRow("ppause 2 is true") << "ppause" << QByteArray("2") << "ppause" << QVariant(true);
        // Flags are read as numbers: 2 is true because it is not zero, while a word such as yes
        // gives false.
        QTest::newRow("ppause yes is false") << "ppause" << QByteArray("yes") << "ppause" << QVariant(false);
        QTest::newRow("pnext 1 is true") << "pnext" << QByteArray("1") << "pnext" << QVariant(true);
        QTest::newRow("pcont 0 is false") << "pcont" << QByteArray("0") << "pcont" << QVariant(false);
        QTest::newRow("vgpu 1 is true") << "vgpu" << QByteArray("1") << "vgpu" << QVariant(true);
        QTest::newRow("prate stored") << "prate" << QByteArray("12") << "prate" << QVariant(12);
        QTest::newRow("pgain not a number gives 0") << "pgain" << QByteArray("loud") << "pgain" << QVariant(0);
        QTest::newRow("dlfrom negative kept") << "dlfrom" << QByteArray("-1") << "dlfrom" << QVariant(-1);
        QTest::newRow("dltill 24 kept") << "dltill" << QByteArray("24") << "dltill" << QVariant(24);
        QTest::newRow("arate 48000") << "arate" << QByteArray("48000") << "arate" << QVariant(48000);
        QTest::newRow("plang text") << "plang" << QByteArray("Farsi") << "plang" << QVariant("Farsi");
        // The stored bytes depend on the local encoding of the machine, so the row builds them
        // with toLocal8Bit instead of spelling them out.
        QTest::newRow("adevice local 8-bit text") << "adevice" << QString("Haut-parleur é").toLocal8Bit() << "adevice"
                                                  << QVariant("Haut-parleur é");
        // The row is stored under its own key and matches no field, so pcache keeps its default of
        // 2.
        QTest::newRow("key case matters") << "PCACHE" << QByteArray("9") << "pcache" << QVariant(2);
        // There is no field to look at for an unknown key, so a known one is checked for its
        // default.
        QTest::newRow("unknown key skipped") << "volume" << QByteArray("9") << "pgain" << QVariant(50);
    }

    void loading()
    {
        QFETCH(QString, key);
        QFETCH(QByteArray, stored);
        QFETCH(QString, field);
        QFETCH(QVariant, expected);

        TestData data;
        QVERIFY(TestDb::Start(false));
        QSqlQuery insert;
        // The key is the table's primary key, so REPLACE also works if a row with that key is
        // already there.
        insert.prepare("REPLACE INTO configs (key, val) VALUES (?, ?)");
        insert.addBindValue(key);
        // A bound QByteArray is stored as a blob, the same storage class Update leaves behind.
        insert.addBindValue(stored);
        QVERIFY(insert.exec());

        Configs c;
        c.Load();
        // Turns the field name of the data row into the loaded value. A field used in loading_data
        // must be listed here too, or the lookup gives an invalid QVariant and the comparison
        // fails.
        const QMap<QString, QVariant> fields = {
            {"pcache", c.pcache}, {"vquality", c.vquality}, {"ppause", c.ppause}, {"pcont", c.pcont}, {"pnext", c.pnext},
            {"vgpu", c.vgpu},     {"prate", c.prate},       {"pgain", c.pgain},   {"dlfrom", c.dlfrom},
            {"dltill", c.dltill}, {"arate", c.arate},       {"plang", c.plang},   {"adevice", c.adevice},
        };
        QCOMPARE(fields.value(field), expected);
    }

    void textRowsLoadToo()
    {
        // Rows written as SQL text literals come back as text, not bytes.
        TestData data;
        QVERIFY(TestDb::Start(false));
        QVERIFY(QSqlQuery().exec("REPLACE INTO configs (key, val) VALUES ('pcache', '0'), ('plang', 'English')"));
        Configs c;
        c.Load();
        QCOMPARE(c.pcache, 1);
        QCOMPARE(c.plang, QString("English"));
    }

    void updateStoresLocal8BitText()
    {
        TestData data;
        QVERIFY(TestDb::Start());
        CONFS->Update("pgain", 73);
        CONFS->Update("adevice", QString("Sortie é"));
        // The length is given explicitly because these are raw bytes, which must be stored without
        // any text conversion.
        CONFS->Update("precs", QByteArray("\x01\x02", 2));
        CONFS->Lang("English");
        CONFS->Quality(9);  // stored without clamping
        CONFS->DlTill(24);

        const QMap<QString, QByteArray> expected = {
            {"pgain", "73"}, {"adevice", QString("Sortie é").toLocal8Bit()}, {"precs", QByteArray("\x01\x02", 2)},
            {"plang", "English"}, {"vquality", "9"}, {"dltill", "24"},
        };
        for (auto it = expected.begin(); it != expected.end(); ++it) {
            QSqlQuery q;
            // typeof gives SQLite's storage class. The value alone would not do, since toByteArray
            // returns the same bytes for a text and for a blob.
            q.prepare("SELECT val, typeof(val) FROM configs WHERE key=?");
            q.addBindValue(it.key());
            QVERIFY(q.exec() && q.next());
            QCOMPARE(q.value(0).toByteArray(), it.value());
            QCOMPARE(q.value(1).toString(), QString("blob"));
        }
        // The setters change the record in memory as well as the table, and the 9 stays unclamped
        // in both until the next Load.
        QCOMPARE(CONFS->plang, QString("English"));
        QCOMPARE(CONFS->vquality, 9);
        QCOMPARE(CONFS->dltill, 24);

        // A later start reads the stored values back (vquality clamped then).
        Configs again;
        again.Load();
        QCOMPARE(again.pgain, 73);
        QCOMPARE(again.adevice, QString("Sortie é"));
        QCOMPARE(again.vquality, 3);
        QCOMPARE(again.dltill, 24);
    }

    void copyIsIndependent()
    {
        // A playback run works on a copy; later changes don't reach it.
        TestData data;
        QVERIFY(TestDb::Start());
        CONFS->pcache = 7;
        // The copy is taken between the two assignments, so it must hold 7 and not 9, and still
        // the default device.
        const Configs copy = *CONFS;
        CONFS->pcache = 9;
        CONFS->adevice = "other";
        QCOMPARE(copy.pcache, 7);
        QCOMPARE(copy.adevice, QString("Default Output Device"));
    }
};

QTEST_MAIN(TestConfigs)
#include "tst_configs.moc"
