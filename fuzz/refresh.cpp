// The descriptor refresh's answer: the first byte picks the HTTP status,
// the rest is the body. A newer course is then interpreted as a course page
// reads it (its pictures and values; the page built offscreen for a sample).
#include "FuzzSupport.h"

#include "library/SRefresh.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzSupport::StartWithDatabase();
    static const int kStatuses[] = {200, 200, 200, 200, 204, 0, 100, 301, 404, 503};
    const int status = size ? kStatuses[data[0] % 10] : 200;
    const QByteArray body = size ? FuzzSupport::Bytes(data + 1, size - 1) : QByteArray();
    const SRefresh::Answer answer = SRefresh::Read(status, body);
    if (answer.kind == SRefresh::Answer::Newer)
        FuzzSupport::CoursePage(answer.info, answer.data, FuzzSupport::Sampled(body));
    return 0;
}
