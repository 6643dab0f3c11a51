// The translation catalogues: every key of the English catalogue has a text
// in every catalogue the player carries, and no translation loses a
// placeholder (%1, %2, ...) or a tag of the English text's markup. Checked
// against the compiled catalogues, which is what the player loads.
#include <QFile>
#include <QRegularExpression>
#include <QTranslator>
#include <QXmlStreamReader>
#include <QtTest>

namespace {

// One message of the catalogue source. The key is context plus source; english may be empty, and
// the placeholder check then takes source as the English text.
struct Entry
{
    QString context;
    QString source;
    QString english;
};

// The keys of a catalogue source with their texts.
QList<Entry> Read(const QString &path)
{
    // A file that cannot be opened gives an empty list, which initTestCase turns into a failure.
    QList<Entry> entries;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return entries;
    QXmlStreamReader xml(&file);
    QString context;
    Entry entry;
    while (!xml.atEnd()) {
        // False here also means that an end tag was met, not only the end of the document, so the
        // loop condition decides when to stop.
        if (!xml.readNextStartElement())
            continue;
        // A context's name comes once, ahead of its messages, so it is kept for all of them. An
        // entry is complete only at its translation element, which follows the source.
        if (xml.name() == QLatin1String("name"))
            context = xml.readElementText();
        else if (xml.name() == QLatin1String("source"))
            entry.source = xml.readElementText();
        else if (xml.name() == QLatin1String("translation")) {
            entry.context = context;
            entry.english = xml.readElementText();
            entries << entry;
        }
    }
    return entries;
}

QStringList Matches(const QString &pattern, const QString &text)
{
    QStringList found;
    QRegularExpressionMatchIterator it = QRegularExpression(pattern).globalMatch(text);
    while (it.hasNext())
        found << it.next().captured(0);
    // Sorted, because a translation may put the same pieces in another order; repeats are kept.
    found.sort();
    return found;
}

QStringList Placeholders(const QString &text)
{
    QStringList found = Matches(QStringLiteral("%\\d+"), text);
    // A translation may name a placeholder more often than the English does: "%1 of %2, %1" gives
    // just %1 and %2.
    found.removeDuplicates();
    return found;
}

QStringList Tags(const QString &text)
{
    // Matches stop after the tag's name, so attributes are not compared: a link's opening tag
    // gives "<a" whatever its target. Repeats count, so a lost second "<b" is found.
    return Matches(QStringLiteral("</?[A-Za-z]+"), text);
}

} // namespace

// Qt Test runs initTestCase first and skips the other tests if it fails, so they can rely on the
// filled list. Each _data function supplies the rows its namesake runs through.
class TestCatalogues : public QObject
{
    Q_OBJECT
    QList<Entry> english;

private slots:
    void initTestCase()
    {
        english = Read(QString::fromLocal8Bit(qgetenv("TP_SOURCE_DIR")) + "/resources/i18n/English.ts");
        // With an empty list the loop over the keys would find no faults and every language would
        // pass.
        QVERIFY(english.size() > 100);
    }

    void everyKeyIsTranslated_data()
    {
        QTest::addColumn<QString>("language");
        for (const char *name : {"English", "Farsi", "Kurdi", "Arabic"})
            QTest::newRow(name) << name;
    }

    void everyKeyIsTranslated()
    {
        QFETCH(QString, language);
        QTranslator catalogue;
        QVERIFY(catalogue.load(":/qm/" + language));
        // Faults are gathered rather than failing at the first, so one run names every text to
        // mend in that language.
        QStringList faults;
        for (const Entry &entry : qAsConst(english)) {
            const QString where = entry.context + " \"" + entry.source + "\"";
            // A key the catalogue lacks comes back as a null string, so it is reported as having
            // no text.
            const QString text = catalogue.translate(qPrintable(entry.context), qPrintable(entry.source));
            if (text.trimmed().isEmpty()) {
                faults << where + ": no text";
                continue;
            }
            // The English text may name fewer placeholders than its key
            // ("File Space %1 < %2." shows both, in another order).
            const QStringList expected = Placeholders(entry.english.isEmpty() ? entry.source : entry.english);
            if (Placeholders(text) != expected)
                faults << where + ": placeholders " + Placeholders(text).join(',') + " instead of " + expected.join(',');
            if (Tags(text) != Tags(entry.english))
                faults << where + ": markup " + Tags(text).join(' ') + " instead of " + Tags(entry.english).join(' ');
        }
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
    }

    void direction_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("direction");
        QTest::newRow("English") << "English" << "ltr";
        QTest::newRow("Farsi") << "Farsi" << "rtl";
        QTest::newRow("Kurdi") << "Kurdi" << "rtl";
        QTest::newRow("Arabic") << "Arabic" << "rtl";
    }

    void direction()
    {
        QFETCH(QString, language);
        QFETCH(QString, direction);
        QTranslator catalogue;
        QVERIFY(catalogue.load(":/qm/" + language));
        // The direction is stored as an ordinary text of the catalogue and must match exactly.
        QCOMPARE(catalogue.translate("QObject", "direction"), direction);
    }
};

// Loading catalogues needs no window system, so a plain QCoreApplication is enough.
QTEST_GUILESS_MAIN(TestCatalogues)
#include "tst_catalogues.moc"
