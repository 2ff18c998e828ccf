// FFmpegProbe: reads a media file's tags and stream facts, and decodes one video frame as a thumbnail.

#include "Media/FFmpegProbe.h"

#include "Media/FFmpegHandles.h"
#include "Media/TrailingID3v1.h"
#include "PlayerCore/Foundation/AsciiText.h"
#include "PlayerCore/Foundation/Numbers.h"

extern "C" {
#include <libavutil/display.h>
}

#include <QString>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>

namespace quarl::FFmpegProbe {

namespace {

// FFmpeg's texts as UTF-8, invalid sequences replaced by U+FFFD.
std::string utf8(const char* text) {
    const size_t length = std::strlen(text);
    const std::string_view view(text, length);
    bool plainAscii = std::all_of(view.begin(), view.end(), [](char c) { return (c & 0x80) == 0; });
    if (plainAscii) {
        return std::string(view);
    }
    return QString::fromUtf8(text, static_cast<qsizetype>(length)).toStdString();
}

// Adds a dictionary's entries under lower-cased keys; a key already present keeps its value.
void readTags(const AVDictionary* dictionary, std::map<std::string, std::string>& tags) {
    if (dictionary == nullptr) {
        return;
    }
    const AVDictionaryEntry* entry = nullptr;
    while ((entry = av_dict_get(dictionary, "", entry, AV_DICT_IGNORE_SUFFIX)) != nullptr) {
        if (entry->key == nullptr || entry->value == nullptr) {
            continue;
        }
        tags.try_emplace(text::asciiLowercased(utf8(entry->key)), utf8(entry->value));
    }
}

AVFormatInputPtr openInput(const Url& url) {
    AVFormatContext* raw = nullptr;
    const std::string path = url.path();
    // Only regular files: opening a FIFO blocks until a writer comes, a device may never end.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        return nullptr;
    }
    if (avformat_open_input(&raw, path.c_str(), nullptr, nullptr) != 0 || raw == nullptr) {
        return nullptr;
    }
    return AVFormatInputPtr(raw);
}

// The clockwise turn in whole quarter turns that stands the stream upright.
int streamRotation(const AVStream* stream) {
    size_t size = 0;
    const uint8_t* matrix = av_stream_get_side_data(stream, AV_PKT_DATA_DISPLAYMATRIX, &size);
    if (matrix == nullptr || size < 9 * sizeof(int32_t)) {
        return 0;
    }
    const double counterClockwise = av_display_rotation_get(reinterpret_cast<const int32_t*>(matrix));
    if (!std::isfinite(counterClockwise)) {
        return 0;
    }
    const int quarter = static_cast<int>(std::lround(-counterClockwise / 90.0));
    return ((quarter % 4) + 4) % 4 * 90;
}

// A stream whose length counts: sound or moving pictures, not a cover.
bool isPlayed(const AVStream* stream) {
    return stream != nullptr && stream->codecpar != nullptr &&
           (stream->disposition & AV_DISPOSITION_ATTACHED_PIC) == 0 &&
           (stream->codecpar->codec_type == AVMEDIA_TYPE_AUDIO ||
            stream->codecpar->codec_type == AVMEDIA_TYPE_VIDEO);
}

bool isOgg(const AVFormatContext* input) {
    return input->iformat != nullptr && input->iformat->name != nullptr &&
           std::strcmp(input->iformat->name, "ogg") == 0;
}

// The length of a stream as its container gives it, from its own start: in Ogg the granule
// positions also count the codec's pre-skip (Opus), which is never heard.
std::optional<double> streamSeconds(const AVFormatContext* input, const AVStream* stream) {
    if (stream->duration == AV_NOPTS_VALUE || stream->duration <= 0 || stream->time_base.num <= 0 ||
        stream->time_base.den <= 0) {
        return std::nullopt;
    }
    double seconds = static_cast<double>(stream->duration) * av_q2d(stream->time_base);
    const AVCodecParameters* parameters = stream->codecpar;
    if (isOgg(input) && parameters->codec_type == AVMEDIA_TYPE_AUDIO && parameters->initial_padding > 0 &&
        parameters->sample_rate > 0) {
        seconds -= static_cast<double>(parameters->initial_padding) / parameters->sample_rate;
    }
    if (!std::isfinite(seconds) || seconds <= 0) {
        return std::nullopt;
    }
    return seconds;
}

// The span of the played streams' packets, from the first one's start to the last one's end,
// read through the file without decoding; nothing when no packet has a time.
std::optional<double> scannedSeconds(const Url& url) {
    AVFormatInputPtr input = openInput(url);
    if (!input) {
        return std::nullopt;
    }
    AVPacketPtr packet = makePacket();
    if (!packet) {
        return std::nullopt;
    }
    std::optional<double> first;
    std::optional<double> last;
    while (av_read_frame(input.get(), packet.get()) >= 0) {
        const int index = packet->stream_index;
        if (index >= 0 && static_cast<unsigned>(index) < input->nb_streams &&
            isPlayed(input->streams[index]) && packet->pts != AV_NOPTS_VALUE) {
            const double base = av_q2d(input->streams[index]->time_base);
            const double start = static_cast<double>(packet->pts) * base;
            const double end =
                static_cast<double>(packet->pts + std::max<int64_t>(packet->duration, 0)) * base;
            first = std::min(first.value_or(start), start);
            last = std::max(last.value_or(end), end);
        }
        av_packet_unref(packet.get());
    }
    if (!first || !last || !(*last > *first)) {
        return std::nullopt;
    }
    return *last - *first;
}

// The length of the file: the longest played stream's as the container and codec give it. When
// FFmpeg could only guess it from the bit rate (a header it cannot trust, no index), an audio file
// is read through for its packets' times instead; the container's own figure is the last resort.
std::optional<double> durationOf(const Url& url, const AVFormatContext* input) {
    std::optional<double> longest;
    bool hasVideo = false;
    for (unsigned i = 0; i < input->nb_streams; ++i) {
        const AVStream* stream = input->streams[i];
        if (!isPlayed(stream)) {
            continue;
        }
        hasVideo = hasVideo || stream->codecpar->codec_type == AVMEDIA_TYPE_VIDEO;
        if (const auto seconds = streamSeconds(input, stream)) {
            longest = std::max(longest.value_or(*seconds), *seconds);
        }
    }
    if (input->duration_estimation_method == AVFMT_DURATION_FROM_BITRATE) {
        if (!hasVideo) {
            if (const auto scanned = scannedSeconds(url)) {
                return scanned;
            }
        }
    } else if (longest) {
        return longest;
    }
    if (input->duration > 0) {
        return static_cast<double>(input->duration) / 1'000'000.0;
    }
    return std::nullopt;
}

} // namespace

std::optional<Result> probe(const Url& url) {
    AVFormatInputPtr input = openInput(url);
    if (!input) {
        return std::nullopt;
    }
    // Streams that cannot be analysed still leave the container's facts.
    (void)avformat_find_stream_info(input.get(), nullptr);

    Result result;
    readTags(input->metadata, result.tags);
    result.duration = durationOf(url, input.get());
    if (input->iformat != nullptr && input->iformat->name != nullptr) {
        result.formatName = utf8(input->iformat->name);
    }
    for (unsigned i = 0; i < input->nb_streams; ++i) {
        const AVStream* stream = input->streams[i];
        if (stream == nullptr || stream->codecpar == nullptr) {
            continue;
        }
        const AVCodecParameters* parameters = stream->codecpar;
        const std::string codec = utf8(avcodec_get_name(parameters->codec_id));
        if ((stream->disposition & AV_DISPOSITION_ATTACHED_PIC) != 0) {
            // A cover picture is never the video stream.
            if (!result.coverData && stream->attached_pic.data != nullptr && stream->attached_pic.size >= 1) {
                result.coverData = std::string(reinterpret_cast<const char*>(stream->attached_pic.data),
                                               static_cast<size_t>(stream->attached_pic.size));
            }
        } else if (parameters->codec_type == AVMEDIA_TYPE_VIDEO && !result.video) {
            result.video = VideoInfo{codec, parameters->width, parameters->height};
        } else if (parameters->codec_type == AVMEDIA_TYPE_AUDIO && !result.audio) {
            AudioInfo audio;
            audio.codec = codec;
            audio.sampleRate = parameters->sample_rate;
            audio.channels = parameters->ch_layout.nb_channels;
            // The sample format is the file's only for PCM: a compressed stream reports its decoder's
            // (32-bit float for MP3 and AAC), which says nothing about the file, so it has no depth.
            audio.bitDepth = parameters->bits_per_raw_sample != 0 ? parameters->bits_per_raw_sample
                                                                  : av_get_bits_per_sample(parameters->codec_id);
            audio.bitRate = parameters->bit_rate > 0 ? parameters->bit_rate : input->bit_rate;
            result.audio = audio;
            // Container values win over the stream's.
            readTags(stream->metadata, result.tags);
        }
    }
    // FFmpeg reads an MP3's ID3v1 tag only when it has no ID3v2 tag: the fields only a trailing
    // v1 tag holds are added, every value already read stays.
    if (result.formatName == "mp3") {
        for (auto& [key, value] : TrailingID3v1::read(url.path())) {
            result.tags.try_emplace(key, std::move(value));
        }
    }
    return result;
}

std::optional<RGBAImage> thumbnail(const Url& url, int maxSide, double at) {
    AVFormatInputPtr input = openInput(url);
    if (!input || avformat_find_stream_info(input.get(), nullptr) < 0) {
        return std::nullopt;
    }
    const int streamIndex = av_find_best_stream(input.get(), AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (streamIndex < 0) {
        return std::nullopt;
    }
    const AVStream* stream = input->streams[streamIndex];
    const AVCodec* decoder = avcodec_find_decoder(stream->codecpar->codec_id);
    if (decoder == nullptr) {
        return std::nullopt;
    }
    AVCodecContextPtr codec(avcodec_alloc_context3(decoder));
    if (!codec || avcodec_parameters_to_context(codec.get(), stream->codecpar) < 0) {
        return std::nullopt;
    }
    // One thread: a thumbnail is one frame, and frame threads would only hold it back (each adds a
    // frame of delay) and start a thread per core for every file of a long queue read on the pool.
    codec->thread_count = 1;
    if (avcodec_open2(codec.get(), decoder, nullptr) < 0) {
        return std::nullopt;
    }
    if (input->duration > 0) {
        const double target = at * static_cast<double>(input->duration);
        (void)av_seek_frame(input.get(), -1, clampToInt<int64_t>(target), AVSEEK_FLAG_BACKWARD);
        avcodec_flush_buffers(codec.get());
    }
    AVPacketPtr packet = makePacket();
    AVFramePtr frame = makeFrame();
    if (!packet || !frame) {
        return std::nullopt;
    }

    bool decoded = false;
    for (int pass = 0; pass < thumbnailPassLimit && !decoded; ++pass) {
        if (av_read_frame(input.get(), packet.get()) < 0) {
            (void)avcodec_send_packet(codec.get(), nullptr); // drain what the decoder holds
        } else {
            const bool taken =
                packet->stream_index == streamIndex && avcodec_send_packet(codec.get(), packet.get()) >= 0;
            av_packet_unref(packet.get());
            if (!taken) {
                continue;
            }
        }
        const int received = avcodec_receive_frame(codec.get(), frame.get());
        if (received == AVERROR(EAGAIN)) {
            continue;
        }
        if (received != 0 || frame->width < 1 || frame->height < 1) {
            return std::nullopt;
        }
        decoded = true;
    }
    if (!decoded) {
        return std::nullopt;
    }

    // Size: the sample aspect widens the picture, then it is bounded by maxSide and never enlarged.
    const AVRational sar = frame->sample_aspect_ratio;
    const double pixelAspect = sar.num >= 1 && sar.den >= 1 ? static_cast<double>(sar.num) / sar.den : 1.0;
    const double displayWidth = frame->width * pixelAspect;
    const double scale = std::min(1.0, maxSide / std::max(displayWidth, static_cast<double>(frame->height)));
    const int outWidth = std::max(2, roundToInt<int>(displayWidth * scale));
    const int outHeight = std::max(2, roundToInt<int>(frame->height * scale));

    SwsContextPtr scaler(sws_getContext(frame->width, frame->height,
                                        static_cast<AVPixelFormat>(frame->format), outWidth, outHeight,
                                        AV_PIX_FMT_RGBA, SWS_BICUBIC, nullptr, nullptr, nullptr));
    if (!scaler) {
        return std::nullopt;
    }
    // swscale may write past the end of a short row (its vector code works in whole blocks), so it
    // draws into a padded scratch buffer whose rows are then copied out without gaps.
    const int rowBytes = outWidth * 4;
    const int scratchStride = (rowBytes + 63) / 64 * 64 + 64;
    std::vector<uint8_t> scratch(static_cast<size_t>(scratchStride) * static_cast<size_t>(outHeight + 2), 0);
    uint8_t* destination[4] = {scratch.data(), nullptr, nullptr, nullptr};
    const int destinationStride[4] = {scratchStride, 0, 0, 0};
    const int rows = sws_scale(scaler.get(), frame->data, frame->linesize, 0, frame->height, destination,
                               destinationStride);
    if (rows < 1) {
        return std::nullopt;
    }
    RGBAImage image;
    image.width = outWidth;
    image.height = outHeight;
    image.rotation = streamRotation(stream);
    image.pixels.resize(static_cast<size_t>(rowBytes) * static_cast<size_t>(outHeight));
    for (int y = 0; y < outHeight; ++y) {
        std::memcpy(image.pixels.data() + static_cast<size_t>(y) * rowBytes,
                    scratch.data() + static_cast<size_t>(y) * scratchStride, static_cast<size_t>(rowBytes));
    }
    return image;
}

RGBAImage upright(const RGBAImage& image) {
    const int turn = ((image.rotation % 360) + 360) % 360;
    if (turn != 90 && turn != 180 && turn != 270) {
        RGBAImage same = image;
        same.rotation = 0;
        return same;
    }
    const int w = image.width;
    const int h = image.height;
    RGBAImage out;
    out.width = turn == 180 ? w : h;
    out.height = turn == 180 ? h : w;
    out.pixels.resize(image.pixels.size());
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            int nx = 0;
            int ny = 0;
            if (turn == 90) { // clockwise: the left column becomes the top row
                nx = h - 1 - y;
                ny = x;
            } else if (turn == 180) {
                nx = w - 1 - x;
                ny = h - 1 - y;
            } else { // 270 clockwise: the top row becomes the left column, upside down
                nx = y;
                ny = w - 1 - x;
            }
            std::memcpy(&out.pixels[(static_cast<size_t>(ny) * out.width + nx) * 4],
                        &image.pixels[(static_cast<size_t>(y) * w + x) * 4], 4);
        }
    }
    return out;
}

} // namespace quarl::FFmpegProbe
