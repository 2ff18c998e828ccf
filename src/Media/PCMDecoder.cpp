// Decoding a file's first audio stream to mono float samples with libavformat, libavcodec and
// libswresample.
#include "Media/PCMDecoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

#include <algorithm>
#include <cmath>
#include <memory>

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

// Appends what the resampler gives for `frame` (or its buffered tail for none), up to `cap`.
bool appendConverted(SwrContext* resampler, const AVFrame* frame, int inRate, int outRate,
                     std::vector<float>& out, size_t cap) {
    const int inCount = frame ? frame->nb_samples : 0;
    const int64_t room = swr_get_delay(resampler, inRate) + inCount;
    const int outCapacity = static_cast<int>(av_rescale_rnd(room, outRate, inRate, AV_ROUND_UP)) + 32;
    if (outCapacity <= 0) {
        return true;
    }
    const size_t start = out.size();
    out.resize(start + static_cast<size_t>(outCapacity));
    uint8_t* dest = reinterpret_cast<uint8_t*>(out.data() + start);
    const int made = swr_convert(resampler, &dest, outCapacity,
                                 frame ? const_cast<const uint8_t**>(frame->extended_data) : nullptr, inCount);
    if (made < 0) {
        out.resize(start);
        return false;
    }
    out.resize(std::min(start + static_cast<size_t>(made), cap));
    return true;
}

} // namespace

std::optional<std::vector<float>> PCMDecoder::decodeMono(const std::string& path, int sampleRate,
                                                          double limitSeconds,
                                                          const std::function<bool()>& isCancelled) {
    if (sampleRate <= 0 || !std::isfinite(limitSeconds) || limitSeconds <= 0) {
        return std::nullopt;
    }
    AVFormatContext* rawFormat = nullptr;
    if (avformat_open_input(&rawFormat, path.c_str(), nullptr, nullptr) < 0) {
        return std::nullopt;
    }
    FormatHandle format(rawFormat);
    if (avformat_find_stream_info(format.get(), nullptr) < 0) {
        return std::nullopt;
    }
    const AVCodec* codec = nullptr;
    const int streamIndex = av_find_best_stream(format.get(), AVMEDIA_TYPE_AUDIO, -1, -1, &codec, 0);
    if (streamIndex < 0 || codec == nullptr) {
        return std::nullopt;
    }
    // Only the audio stream is read; the demuxer skips the others' packets cheaply.
    for (unsigned i = 0; i < format->nb_streams; ++i) {
        format->streams[i]->discard = static_cast<int>(i) == streamIndex ? AVDISCARD_DEFAULT : AVDISCARD_ALL;
    }
    CodecHandle decoder(avcodec_alloc_context3(codec));
    if (!decoder || avcodec_parameters_to_context(decoder.get(), format->streams[streamIndex]->codecpar) < 0) {
        return std::nullopt;
    }
    if (avcodec_open2(decoder.get(), codec, nullptr) < 0) {
        return std::nullopt;
    }

    PacketHandle packet(av_packet_alloc());
    FrameHandle frame(av_frame_alloc());
    if (!packet || !frame) {
        return std::nullopt;
    }

    const double capSamples = std::min(limitSeconds, maxSeconds) * sampleRate;
    const size_t cap = static_cast<size_t>(capSamples);
    std::vector<float> mono;
    mono.reserve(std::min(cap, static_cast<size_t>(180) * static_cast<size_t>(sampleRate)));

    ResamplerHandle resampler;
    int inRate = 0;
    // Makes the resampler for the first decoded frame's layout and rate (the stream's parameters
    // can be missing or wrong before the first frame).
    auto ensureResampler = [&](const AVFrame* first) -> bool {
        if (resampler) {
            return true;
        }
        inRate = first->sample_rate > 0 ? first->sample_rate : decoder->sample_rate;
        if (inRate <= 0) {
            return false;
        }
        AVChannelLayout inLayout;
        if (first->ch_layout.nb_channels > 0) {
            if (av_channel_layout_copy(&inLayout, &first->ch_layout) < 0) {
                return false;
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
        const int made = swr_alloc_set_opts2(&raw, &outLayout, AV_SAMPLE_FMT_FLT, sampleRate, &inLayout,
                                             static_cast<AVSampleFormat>(first->format), inRate, 0, nullptr);
        av_channel_layout_uninit(&inLayout);
        resampler.reset(raw);
        if (made < 0 || !resampler) {
            return false;
        }
        if (swr_init(resampler.get()) < 0) {
            resampler.reset();
            return false;
        }
        return true;
    };

    bool failed = false;
    auto drainFrames = [&]() {
        while (!failed && mono.size() < cap) {
            const int got = avcodec_receive_frame(decoder.get(), frame.get());
            if (got == AVERROR(EAGAIN) || got == AVERROR_EOF) {
                return;
            }
            if (got < 0) {
                failed = true;
                return;
            }
            if (!ensureResampler(frame.get()) ||
                !appendConverted(resampler.get(), frame.get(), inRate, sampleRate, mono, cap)) {
                failed = true;
            }
            av_frame_unref(frame.get());
        }
    };

    while (!failed && mono.size() < cap) {
        if (isCancelled && isCancelled()) {
            return std::nullopt;
        }
        const int read = av_read_frame(format.get(), packet.get());
        if (read < 0) {
            break;
        }
        if (packet->stream_index == streamIndex) {
            // A damaged packet is skipped, as a player would.
            if (avcodec_send_packet(decoder.get(), packet.get()) >= 0) {
                drainFrames();
            }
        }
        av_packet_unref(packet.get());
    }
    if (!failed && mono.size() < cap) {
        avcodec_send_packet(decoder.get(), nullptr);
        drainFrames();
        if (resampler && !failed && mono.size() < cap) {
            appendConverted(resampler.get(), nullptr, inRate, sampleRate, mono, cap);
        }
    }
    if (mono.size() < minSamples) {
        return std::nullopt;
    }
    return mono;
}

} // namespace quarl
