// The update check's answer, as the service's body arrives.
#include "FuzzSupport.h"

#include "base/UploadQueue.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzSupport::Start();
    UploadQueue::ParseUpdate(FuzzSupport::Bytes(data, size));
    return 0;
}
