// An exam entry of a descriptor, as the course page and the exam screen
// read it: the exam line's rules, the screen built offscreen, an attempt
// begun with the first option of every question chosen, and ended (graded,
// the result record made, the retake time and the passed list stored).
#include "FuzzSupport.h"

#include "exams/MExam.h"
#include "exams/WQuestion.h"
#include "library/WExam.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QEvent>
#include <QJsonDocument>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzSupport::StartWithDatabase();
    const QJsonDocument document = QJsonDocument::fromJson(FuzzSupport::Bytes(data, size));
    if (!document.isObject())
        return 0;
    static MExam *screen = nullptr;  // one exam screen for the whole run, as in the window
    if (!screen) {
        screen = new MExam();
        screen->SetCourse(QByteArray(12, 'l'), QDir(FuzzSupport::Folder()));
    }
    {
        WExam line(1, document.object(), nullptr, nullptr, QJsonArray{QStringLiteral("0123456789abcdef01234567")});
        screen->Show(&line);
        screen->Begin();
        for (WQuestion *question : screen->questions) {
            const QList<QAbstractButton *> options = question->findChildren<QAbstractButton *>();
            if (!options.isEmpty())
                options.first()->click();
        }
        screen->End();
        screen->hide();
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return 0;
}
