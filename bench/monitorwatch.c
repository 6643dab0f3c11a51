/* Prints the CLOCK_MONOTONIC time in ms at which the sound server played the
 * start of every beep on the null sink: the first loud sample after at least
 * half a second of quiet, read from the sink's monitor (s16le mono 48 kHz).
 * A sample is timed by the stream's position, not by the arrival of the
 * block that carried it: after each read the server's record latency says
 * how long ago the next sample was played, and the samples of the block
 * lie that far and their count before it.
 *
 *   monitorwatch SECONDS > log
 */
#include <pulse/error.h>
#include <pulse/simple.h>

#include <stdio.h>
#include <stdlib.h>
#include <time.h>

enum { kRate = 48000, kBlock = 240 };  // 5 ms per read

static double now_ms(void)
{
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

int main(int argc, char **argv)
{
    const double seconds = argc > 1 ? atof(argv[1]) : 30;
    const pa_sample_spec spec = {PA_SAMPLE_S16LE, kRate, 1};
    const pa_buffer_attr attr = {(uint32_t)-1, (uint32_t)-1, (uint32_t)-1, (uint32_t)-1, kBlock * 2};
    int error = 0;
    pa_simple *s = pa_simple_new(NULL, "monitorwatch", PA_STREAM_RECORD, "nullsink.monitor", "monitor", &spec, NULL,
                                 &attr, &error);
    if (!s) {
        fprintf(stderr, "monitorwatch: %s\n", pa_strerror(error));
        return 1;
    }
    const double end = now_ms() + seconds * 1000;
    double quiet_since = -1e12;  // time of the last loud sample
    short block[kBlock];
    while (now_ms() < end) {
        if (pa_simple_read(s, block, sizeof block, &error) < 0) {
            fprintf(stderr, "monitorwatch: %s\n", pa_strerror(error));
            break;
        }
        const double read_at = now_ms();
        const pa_usec_t latency = pa_simple_get_latency(s, &error);
        const double next = read_at - latency / 1000.0;  // when the next sample was played
        for (int i = 0; i < kBlock; ++i) {
            if (abs(block[i]) <= 1500)
                continue;
            const double t = next - (kBlock - i) * 1000.0 / kRate;
            if (t - quiet_since > 500)
                printf("%.3f\n", t);
            quiet_since = t;
        }
        fflush(stdout);
    }
    pa_simple_free(s);
    return 0;
}
