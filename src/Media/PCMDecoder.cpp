// Decoding a file's first audio stream to mono float samples with libavformat, libavcodec and
// libswresample, in several parts at once for long files.
#include "Media/PCMDecoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/mathematics.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <numeric>
#include <thread>

namespace quarl {

namespace {

struct FormatCloser {
    void operator()(AVFormatContext* context) const { avformat_close_input(&context); }
};
struct CodecFreer {
    void operator()(AVCodecContext* context) const { avcodec_free_context(&context); }
};
struct PacketFreer {
    void operator()(AVPacket* packet) const { av_packet_free(&packet); }
};
struct FrameFreer {
    void operator()(AVFrame* frame) const { av_frame_free(&frame); }
};
struct ResamplerFreer {
    void operator()(SwrContext* context) const { swr_free(&context); }
};

using FormatHandle = std::unique_ptr<AVFormatContext, FormatCloser>;
using CodecHandle = std::unique_ptr<AVCodecContext, CodecFreer>;
using PacketHandle = std::unique_ptr<AVPacket, PacketFreer>;
using FrameHandle = std::unique_ptr<AVFrame, FrameFreer>;
using ResamplerHandle = std::unique_ptr<SwrContext, ResamplerFreer>;

constexpr int64_t unbounded = std::numeric_limits<int64_t>::max();

// Packets decoded before a part's first kept sample so that the decoder's carried state (bit
// reservoir, overlap, filter history) is the same as in one continuous decode.
constexpr size_t prerollPackets = 8;
// Input samples fed to the resampler on each side of a part beyond what it keeps, so that its
// filter sees the same neighbours as in one continuous pass (more than any filter's half-length).
constexpr int64_t resamplerMargin = 4096;
// Below this many packets a file is decoded in one part.
constexpr size_t packetsPerPart = 1024;
constexpr int maxParts = 4;

// The audio stream's packets, read once; the parts decode from these.
struct Demuxed {
    FormatHandle format;
    int streamIndex = -1;
    const AVCodec* codec = nullptr;
    std::vector<PacketHandle> packets;
    bool timed = true; // every packet has a timestamp
};

// One contiguous stretch of the output. Input positions count samples at the input rate from the
// first packet's timestamp.
struct Part {
    size_t firstPacket = 0; // decoding starts here (preroll included)
    size_t endPacket = 0;   // and stops before this packet
    int64_t feedFrom = 0;   // first input sample given to the resampler (unbounded: from the start)
    int64_t feedUntil = unbounded; // input samples from here on are not given to the resampler
    size_t skipOut = 0;     // outputs dropped before the kept ones
    size_t keepOut = std::numeric_limits<size_t>::max(); // outputs kept
    bool flush = true;      // the last part drains the decoder and the resampler at the end
    bool positioned = false; // the part trims by frame timestamps
    int plannedRate = 0;     // the input rate the positions were planned with
    int64_t firstAt = -1;    // where the first part's first frame must lie (-1: not checked)
    size_t expected = 0; // outputs to make room for at the start
    size_t firstOut = 0; // where the part's kept outputs lie in the whole output
    size_t kept = 0;     // outputs kept so far (in `out`, or handed to the sink)
    std::vector<float> out;
    std::vector<float> scratch;
    bool failed = false;
};

struct Decoding {
    const Demuxed& demuxed;
    int sampleRate = 0;
    size_t cap = 0;
    const std::function<bool()>* isCancelled = nullptr;
    PCMDecoder::PartSink* sink = nullptr; // takes the kept outputs instead of the parts' buffers
    std::atomic<bool> stop{false};
};

// Makes the resampler for the first decoded frame's layout and rate (the stream's parameters can
// be missing or wrong before the first frame).
ResamplerHandle makeResampler(const AVFrame* first, const AVCodecContext* decoder, int outRate, int& inRate) {
    inRate = first->sample_rate > 0 ? first->sample_rate : decoder->sample_rate;
    if (inRate <= 0) {
        return {};
    }
    AVChannelLayout inLayout;
    if (first->ch_layout.nb_channels > 0) {
        if (av_channel_layout_copy(&inLayout, &first->ch_layout) < 0) {
            return {};
        }
    } else {
        av_channel_layout_default(&inLayout, std::max(decoder->ch_layout.nb_channels, 1));
    }
    // The channels' mean, not the downmix matrix's surround weighting: an unspecified input
    // order mixes every channel equally.
    if (inLayout.order != AV_CHANNEL_ORDER_NATIVE) {
        const int channels = inLayout.nb_channels;
        av_channel_layout_uninit(&inLayout);
        av_channel_layout_default(&inLayout, channels);
    }
    AVChannelLayout outLayout = AV_CHANNEL_LAYOUT_MONO;
    SwrContext* raw = nullptr;
    const int made = swr_alloc_set_opts2(&raw, &outLayout, AV_SAMPLE_FMT_FLT, outRate, &inLayout,
                                         static_cast<AVSampleFormat>(first->format), inRate, 0, nullptr);
    av_channel_layout_uninit(&inLayout);
    ResamplerHandle resampler(raw);
    if (made < 0 || !resampler || swr_init(resampler.get()) < 0) {
        return {};
    }
    return resampler;
}

// Feeds `count` samples of `frame` from sample `offset` (or, for none, the resampler's buffered
// tail) and appends what comes out, keeping only the part's kept outputs; with a sink, those within
// the whole output's cap go to it instead.
bool convert(SwrContext* resampler, const AVFrame* frame, int offset, int count, int inRate, int outRate,
             Part& part, size_t& made, const Decoding& job, size_t index) {
    const int64_t room = swr_get_delay(resampler, inRate) + count;
    const int capacity = static_cast<int>(av_rescale_rnd(room, outRate, inRate, AV_ROUND_UP)) + 32;
    if (capacity <= 0) {
        return true;
    }
    // The resampler writes into a reused scratch buffer; only the kept outputs are appended.
    std::vector<float>& scratch = part.scratch;
    if (scratch.size() < static_cast<size_t>(capacity)) {
        scratch.resize(static_cast<size_t>(capacity));
    }
    uint8_t* dest = reinterpret_cast<uint8_t*>(scratch.data());
    const uint8_t* planes[AV_NUM_DATA_POINTERS] = {};
    const uint8_t* const* in = nullptr;
    if (frame) {
        const bool planar = av_sample_fmt_is_planar(static_cast<AVSampleFormat>(frame->format)) != 0;
        const int bytes = av_get_bytes_per_sample(static_cast<AVSampleFormat>(frame->format));
        const int planeCount = planar ? frame->ch_layout.nb_channels : 1;
        const int stride = planar ? bytes : bytes * frame->ch_layout.nb_channels;
        if (planeCount > AV_NUM_DATA_POINTERS && offset > 0) {
            return false;
        }
        if (offset == 0) {
            in = const_cast<const uint8_t* const*>(frame->extended_data);
        } else {
            for (int p = 0; p < planeCount; ++p) {
                planes[p] = frame->extended_data[p] + static_cast<ptrdiff_t>(offset) * stride;
            }
            in = planes;
        }
    }
    const int got = swr_convert(resampler, &dest, capacity, const_cast<const uint8_t**>(in), count);
    if (got < 0) {
        return false;
    }
    // Drop the outputs before the kept ones and those past the kept count.
    const size_t first = made;
    made += static_cast<size_t>(got);
    const size_t keepBegin = std::max(first, part.skipOut);
    const size_t keepEnd = part.keepOut == std::numeric_limits<size_t>::max()
                                   ? made
                                   : std::min(made, part.skipOut + part.keepOut);
    if (keepBegin < keepEnd) {
        const float* from = scratch.data() + (keepBegin - first);
        const size_t n = keepEnd - keepBegin;
        if (job.sink) {
            const size_t at = part.firstOut + part.kept;
            const size_t given = at >= job.cap ? 0 : std::min(n, job.cap - at);
            if (given > 0) {
                job.sink->samples(index, at, std::span<const float>(from, given));
            }
        } else {
            part.out.insert(part.out.end(), from, from + n);
        }
        part.kept += n;
    }
    return true;
}

// Decodes one part's packets into its kept outputs.
void decodePart(Decoding& job, Part& part, size_t index) {
    const Demuxed& demuxed = job.demuxed;
    const AVStream* stream = demuxed.format->streams[demuxed.streamIndex];
    CodecHandle decoder(avcodec_alloc_context3(demuxed.codec));
    if (decoder) {
        // Frame timestamps then follow the samples the decoder drops at the start.
        decoder->pkt_timebase = stream->time_base;
    }
    if (!decoder || avcodec_parameters_to_context(decoder.get(), stream->codecpar) < 0 ||
        avcodec_open2(decoder.get(), demuxed.codec, nullptr) < 0) {
        part.failed = true;
        return;
    }
    FrameHandle frame(av_frame_alloc());
    if (!frame) {
        part.failed = true;
        return;
    }
    if (!job.sink) {
        part.out.reserve(std::min(part.expected, job.cap));
    }
    const int64_t originPts = demuxed.packets.empty() ? 0 : demuxed.packets.front()->pts;
    ResamplerHandle resampler;
    int inRate = 0;
    size_t made = 0;
    bool fed = false;
    auto full = [&] { return part.keepOut != std::numeric_limits<size_t>::max() && made >= part.skipOut + part.keepOut; };
    auto enough = [&] { return full() || (part.flush && part.kept >= job.cap); };

    auto drain = [&] {
        while (!part.failed && !enough()) {
            const int got = avcodec_receive_frame(decoder.get(), frame.get());
            if (got == AVERROR(EAGAIN) || got == AVERROR_EOF) {
                return;
            }
            if (got < 0) {
                // Errors while a later part's decoder is still settling are part of the preroll.
                if (fed || part.feedFrom == std::numeric_limits<int64_t>::min()) {
                    part.failed = true;
                }
                return;
            }
            if (!resampler) {
                resampler = makeResampler(frame.get(), decoder.get(), job.sampleRate, inRate);
                if (!resampler) {
                    part.failed = true;
                    return;
                }
            }
            int offset = 0;
            int count = frame->nb_samples;
            if (part.positioned) {
                // Where the frame lies in the whole input, from its timestamp.
                if (frame->pts == AV_NOPTS_VALUE || frame->sample_rate != inRate || inRate != part.plannedRate) {
                    part.failed = true;
                    return;
                }
                const int64_t at = av_rescale_q(frame->pts - originPts, stream->time_base, AVRational{1, inRate});
                if (part.firstAt >= 0 && !fed && at != part.firstAt) {
                    part.failed = true; // the parts would not meet exactly
                    return;
                }
                const int64_t begin = std::max(at, part.feedFrom);
                const int64_t end = std::min(at + frame->nb_samples, part.feedUntil);
                if (begin >= end) {
                    av_frame_unref(frame.get());
                    continue;
                }
                offset = static_cast<int>(begin - at);
                count = static_cast<int>(end - begin);
            }
            if (!convert(resampler.get(), frame.get(), offset, count, inRate, job.sampleRate, part, made, job, index)) {
                part.failed = true;
            }
            fed = true;
            av_frame_unref(frame.get());
        }
    };

    for (size_t i = part.firstPacket; i < part.endPacket && !part.failed && !enough(); ++i) {
        if (job.stop.load(std::memory_order_relaxed)) {
            part.failed = true;
            return;
        }
        if (job.isCancelled && *job.isCancelled && (*job.isCancelled)()) {
            job.stop = true;
            part.failed = true;
            return;
        }
        // A damaged packet is skipped, as a player would.
        if (avcodec_send_packet(decoder.get(), demuxed.packets[i].get()) >= 0) {
            drain();
        }
    }
    if (!part.failed && !enough()) {
        avcodec_send_packet(decoder.get(), nullptr);
        drain();
        if (part.flush && resampler && !part.failed && !enough()) {
            part.failed = !convert(resampler.get(), nullptr, 0, 0, inRate, job.sampleRate, part, made, job, index);
        }
    }
    if (part.flush && part.kept > job.cap) {
        part.kept = job.cap;
        if (!job.sink) {
            part.out.resize(job.cap);
        }
    }
}

// Splits the packets into `parts` stretches of whole resampler periods, each decoded with its
// preroll and margins; one part when the packets lack what the split needs.
std::vector<Part> planParts(const Demuxed& demuxed, int sampleRate, int parts) {
    const AVStream* stream = demuxed.format->streams[demuxed.streamIndex];
    const int inRate = stream->codecpar->sample_rate;
    const size_t count = demuxed.packets.size();
    std::vector<Part> plan(1);
    plan[0].endPacket = count;
    // Room for the whole output up front (three minutes when the length is not known).
    size_t estimate = static_cast<size_t>(sampleRate) * 180;
    if (demuxed.timed && inRate > 0 && count > 0) {
        const AVPacket* lastPacket = demuxed.packets.back().get();
        const int64_t span = av_rescale_q(lastPacket->pts + lastPacket->duration - demuxed.packets.front()->pts,
                                          stream->time_base, AVRational{1, inRate});
        if (span > 0) {
            estimate = static_cast<size_t>(av_rescale(span + 8192, sampleRate, inRate));
        }
    }
    plan[0].expected = estimate;
    if (parts <= 1 || !demuxed.timed || inRate <= 0 || count < 2 * prerollPackets * static_cast<size_t>(parts)) {
        return plan;
    }
    // The first packet may carry samples that the decoder drops (encoder delay): output index 0 is
    // the input sample after them.
    int64_t origin = 0;
    size_t sideSize = 0;
    if (const uint8_t* skip = av_packet_get_side_data(demuxed.packets.front().get(), AV_PKT_DATA_SKIP_SAMPLES,
                                                      &sideSize);
        skip && sideSize >= 10) {
        origin = static_cast<int64_t>(skip[0] | (skip[1] << 8) | (skip[2] << 16) | (static_cast<uint32_t>(skip[3]) << 24));
    }
    const int64_t originPts = demuxed.packets.front()->pts;
    auto position = [&](size_t i) {
        return av_rescale_q(demuxed.packets[i]->pts - originPts, stream->time_base, AVRational{1, inRate});
    };
    // Part boundaries fall on input positions where an output sample lies exactly.
    const int64_t period = inRate / std::gcd(inRate, sampleRate);
    const int64_t total = position(count - 1);
    std::vector<int64_t> bounds{origin};
    for (int k = 1; k < parts; ++k) {
        const int64_t wanted = origin + (total - origin) * k / parts;
        const int64_t aligned = origin + (wanted - origin) / period * period;
        if (aligned <= bounds.back() + 2 * resamplerMargin) {
            return plan;
        }
        bounds.push_back(aligned);
    }
    // The margin before a part, in whole periods.
    const int64_t margin = (resamplerMargin + period - 1) / period * period;
    // First packet whose samples reach position p (packets are in timestamp order).
    auto packetAt = [&](int64_t p) {
        size_t lo = 0;
        size_t hi = count;
        while (lo < hi) {
            const size_t mid = (lo + hi) / 2;
            if (position(mid) <= p) {
                lo = mid + 1;
            } else {
                hi = mid;
            }
        }
        return lo == 0 ? 0 : lo - 1;
    };
    plan.assign(static_cast<size_t>(parts), Part{});
    for (size_t k = 0; k < plan.size(); ++k) {
        Part& part = plan[k];
        part.positioned = true;
        part.plannedRate = inRate;
        const bool last = k + 1 == plan.size();
        if (k == 0) {
            part.firstPacket = 0;
            part.feedFrom = std::numeric_limits<int64_t>::min();
            part.firstAt = origin;
        } else {
            part.feedFrom = bounds[k] - margin;
            const size_t first = packetAt(part.feedFrom);
            part.firstPacket = first > prerollPackets ? first - prerollPackets : 0;
            part.skipOut = static_cast<size_t>(margin / period * (sampleRate / std::gcd(inRate, sampleRate)));
        }
        if (last) {
            part.endPacket = count;
        } else {
            const int64_t end = bounds[k + 1];
            part.feedUntil = end + margin;
            part.endPacket = std::min(count, packetAt(part.feedUntil) + 1 + prerollPackets);
            part.flush = false;
            const int64_t kept = end - (k == 0 ? origin : bounds[k]);
            part.keepOut = static_cast<size_t>(kept / period * (sampleRate / std::gcd(inRate, sampleRate)));
        }
        part.firstOut = k == 0 ? 0 : plan[k - 1].firstOut + plan[k - 1].keepOut;
        // The first part's buffer becomes the whole output.
        part.expected = k == 0 ? estimate
                        : last ? estimate - std::min(estimate, static_cast<size_t>(av_rescale(bounds[k] - origin, sampleRate, inRate)))
                               : part.keepOut;
    }
    return plan;
}

std::optional<Demuxed> demux(const std::string& path, double limitSeconds, const std::function<bool()>& isCancelled) {
    Demuxed demuxed;
    AVFormatContext* rawFormat = nullptr;
    if (avformat_open_input(&rawFormat, path.c_str(), nullptr, nullptr) < 0) {
        return std::nullopt;
    }
    demuxed.format.reset(rawFormat);
    if (avformat_find_stream_info(demuxed.format.get(), nullptr) < 0) {
        return std::nullopt;
    }
    demuxed.streamIndex = av_find_best_stream(demuxed.format.get(), AVMEDIA_TYPE_AUDIO, -1, -1, &demuxed.codec, 0);
    if (demuxed.streamIndex < 0 || demuxed.codec == nullptr) {
        return std::nullopt;
    }
    // Only the audio stream is read; the demuxer skips the others' packets cheaply.
    AVFormatContext* format = demuxed.format.get();
    for (unsigned i = 0; i < format->nb_streams; ++i) {
        format->streams[i]->discard = static_cast<int>(i) == demuxed.streamIndex ? AVDISCARD_DEFAULT : AVDISCARD_ALL;
    }
    const AVStream* stream = format->streams[demuxed.streamIndex];
    // Packets a little past the limit are read too: the cap on the output cuts exactly.
    const double tb = av_q2d(stream->time_base);
    int64_t firstPts = AV_NOPTS_VALUE;
    for (;;) {
        if (isCancelled && isCancelled()) {
            return std::nullopt;
        }
        PacketHandle packet(av_packet_alloc());
        if (!packet) {
            return std::nullopt;
        }
        if (av_read_frame(format, packet.get()) < 0) {
            break;
        }
        if (packet->stream_index != demuxed.streamIndex) {
            continue;
        }
        if (packet->pts == AV_NOPTS_VALUE) {
            demuxed.timed = false;
        } else {
            if (firstPts == AV_NOPTS_VALUE) {
                firstPts = packet->pts;
            }
            if (!demuxed.packets.empty() && packet->pts <= demuxed.packets.back()->pts) {
                demuxed.timed = false; // out of order: decoded in one part
            }
            if (tb > 0 && static_cast<double>(packet->pts - firstPts) * tb > limitSeconds + 2) {
                demuxed.packets.push_back(std::move(packet));
                break;
            }
        }
        demuxed.packets.push_back(std::move(packet));
    }
    return demuxed;
}


// A finished decode: the parts of the last attempt, in order, and the samples they give in all.
struct Decoded {
    std::optional<Demuxed> demuxed;
    std::vector<Part> plan;
    size_t total = 0;
};

// How many of a part's outputs belong to the whole output under the cap.
size_t keptOf(const Part& part, size_t cap) {
    return part.firstOut >= cap ? 0 : std::min(part.kept, cap - part.firstOut);
}

std::optional<Decoded> decodeParts(const std::string& path, int sampleRate, double limitSeconds,
                                   const std::function<bool()>& isCancelled, int parts, int* partsUsed,
                                   PCMDecoder::PartSink* sink) {
    if (sampleRate <= 0 || !std::isfinite(limitSeconds) || limitSeconds <= 0) {
        return std::nullopt;
    }
    const double limit = std::min(limitSeconds, PCMDecoder::maxSeconds);
    Decoded decoded;
    decoded.demuxed = demux(path, limit, isCancelled);
    if (!decoded.demuxed) {
        return std::nullopt;
    }
    const Demuxed& demuxed = *decoded.demuxed;
    const size_t cap = static_cast<size_t>(limit * sampleRate);
    const int wanted = std::clamp(static_cast<int>(demuxed.packets.size() / packetsPerPart), 1, std::max(parts, 1));
    std::vector<Part>& plan = decoded.plan;
    plan = planParts(demuxed, sampleRate, wanted);

    auto run = [&] {
        if (sink) {
            sink->begin(plan.size());
        }
        Decoding job{demuxed, sampleRate, cap, &isCancelled, sink, {}};
        // A part before the last that falls short of its planned length would shift the ones
        // after it: the split did not hold.
        auto decodeChecked = [&job, &plan](size_t k) {
            Part& part = plan[k];
            decodePart(job, part, k);
            if (!part.failed && k + 1 < plan.size() && part.kept != part.keepOut) {
                part.failed = true;
            }
            if (part.failed) {
                job.stop = true;
            }
        };
        // Short-lived threads rather than pool tasks: the caller is itself a pool task, and
        // waiting on the pool from inside it could starve it.
        std::vector<std::jthread> helpers;
        for (size_t k = 1; k < plan.size(); ++k) {
            helpers.emplace_back(decodeChecked, k);
        }
        decodeChecked(0);
    };
    run();
    if (isCancelled && isCancelled()) {
        return std::nullopt;
    }
    const bool anyFailed = std::any_of(plan.begin(), plan.end(), [](const Part& p) { return p.failed; });
    if (anyFailed && plan.size() > 1) {
        // Something the split relies on did not hold (timestamps, rates): one continuous decode.
        plan = planParts(demuxed, sampleRate, 1);
        run();
        if (isCancelled && isCancelled()) {
            return std::nullopt;
        }
    }
    if (partsUsed) {
        *partsUsed = static_cast<int>(plan.size());
    }
    if (plan.size() == 1 && plan[0].failed && plan[0].kept < PCMDecoder::minSamples) {
        return std::nullopt;
    }
    for (const Part& part : plan) {
        decoded.total += keptOf(part, cap);
    }
    if (decoded.total < PCMDecoder::minSamples) {
        return std::nullopt;
    }
    return decoded;
}

} // namespace

int PCMDecoder::defaultParts() {
    const unsigned cores = std::max(1U, std::thread::hardware_concurrency());
    return static_cast<int>(std::min<unsigned>(maxParts, cores));
}

std::optional<std::vector<float>> PCMDecoder::decodeMono(const std::string& path, int sampleRate,
                                                          double limitSeconds,
                                                          const std::function<bool()>& isCancelled) {
    return decodeMonoInParts(path, sampleRate, limitSeconds, isCancelled, defaultParts());
}

std::optional<std::vector<float>> PCMDecoder::decodeMonoInParts(const std::string& path, int sampleRate,
                                                                 double limitSeconds,
                                                                 const std::function<bool()>& isCancelled,
                                                                 int parts, int* partsUsed) {
    std::optional<Decoded> decoded =
            decodeParts(path, sampleRate, limitSeconds, isCancelled, parts, partsUsed, nullptr);
    if (!decoded) {
        return std::nullopt;
    }
    // The parts one after the other in the first part's buffer, which has room for the whole.
    std::vector<Part>& plan = decoded->plan;
    std::vector<float> mono = std::move(plan[0].out);
    mono.resize(std::min(mono.size(), decoded->total));
    mono.reserve(decoded->total);
    for (size_t k = 1; k < plan.size() && mono.size() < decoded->total; ++k) {
        const size_t take = std::min(plan[k].out.size(), decoded->total - mono.size());
        mono.insert(mono.end(), plan[k].out.begin(), plan[k].out.begin() + static_cast<ptrdiff_t>(take));
    }
    return mono;
}

bool PCMDecoder::decodeMonoInParts(const std::string& path, int sampleRate, double limitSeconds,
                                   const std::function<bool()>& isCancelled, int parts, PartSink& sink,
                                   int* partsUsed) {
    std::optional<Decoded> decoded = decodeParts(path, sampleRate, limitSeconds, isCancelled, parts, partsUsed, &sink);
    if (!decoded) {
        return false;
    }
    sink.end(decoded->total);
    return true;
}

} // namespace quarl
