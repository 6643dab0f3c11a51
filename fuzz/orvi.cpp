// The lesson container read as the decoder reads it: probed, opened through
// FFmpeg with the "orvi" input format over a custom reader, every packet
// read, then seeks of every mode, each followed by reading on. Stream
// probing (FFmpeg's own decoders on the packets) is left out: it is not the
// reader's code and would make each run many times slower.
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzSupport::Start();
    FuzzSupport::Orvi(data, size);
    return 0;
}
