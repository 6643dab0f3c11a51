// A course package's "course.json": the import's checks, then the
// descriptor and info interpreted as opening the course does (pictures,
// page bodies, lesson names; the course page built offscreen for a sample).
#include "FuzzSupport.h"

#include "library/CourseImport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzSupport::StartWithDatabase();
    CourseImport::Package package;
    QString error;
    if (CourseImport::Parse(FuzzSupport::Bytes(data, size), QStringLiteral("course.json"), &package, &error))
        FuzzSupport::CoursePage(package.info, package.data, FuzzSupport::Sampled(FuzzSupport::Bytes(data, size)));
    return 0;
}
