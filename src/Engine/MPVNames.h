#pragma once
// The names of the libmpv options, properties, commands, flags and reasons the player uses, one line each.

namespace quarl::mpv {

// Commands, the first word of a command's argument array.
namespace command {
inline constexpr const char* loadfile = "loadfile";
inline constexpr const char* playlistClear = "playlist-clear";
inline constexpr const char* stop = "stop";
inline constexpr const char* subAdd = "sub-add";
inline constexpr const char* seek = "seek";
inline constexpr const char* screenshotRaw = "screenshot-raw";
// A command to one labelled audio filter: the label, the filter's command and its argument.
inline constexpr const char* afCommand = "af-command";
} // namespace command

// The modes of "loadfile".
namespace loadMode {
inline constexpr const char* replace = "replace";
inline constexpr const char* append = "append";
} // namespace loadMode

// The flags of "seek" the player uses.
namespace seekFlag {
inline constexpr const char* absoluteExact = "absolute+exact";
inline constexpr const char* absoluteKeyframes = "absolute+keyframes";
} // namespace seekFlag

// The flags of "screenshot-raw": with the subtitles drawn in, or the video alone.
namespace screenshotFlag {
inline constexpr const char* subtitles = "subtitles";
inline constexpr const char* video = "video";
} // namespace screenshotFlag

// Properties the player reads, writes or observes. Every option is a property too: the options
// the player also changes while running ("af", "audio-device") are listed here, once.
namespace property {
inline constexpr const char* pause = "pause";
inline constexpr const char* timePos = "time-pos";
inline constexpr const char* duration = "duration";
inline constexpr const char* volume = "volume";
inline constexpr const char* mute = "mute";
inline constexpr const char* speed = "speed";
inline constexpr const char* idleActive = "idle-active";
inline constexpr const char* pausedForCache = "paused-for-cache";
inline constexpr const char* trackList = "track-list";
inline constexpr const char* trackListCount = "track-list/count";
inline constexpr const char* aid = "aid";
inline constexpr const char* sid = "sid";
inline constexpr const char* videoAspect = "video-out-params/aspect";
inline constexpr const char* audioSampleRate = "audio-params/samplerate";
inline constexpr const char* path = "path";
inline constexpr const char* loopFile = "loop-file";
inline constexpr const char* af = "af";
inline constexpr const char* audioDevice = "audio-device";
inline constexpr const char* audioDeviceList = "audio-device-list";
inline constexpr const char* audioPts = "audio-pts";
// Software renderer: an option's libmpv default is "option-info/<name>/default-value".
inline constexpr const char* optionInfoPrefix = "option-info/";
inline constexpr const char* optionDefaultSuffix = "/default-value";
// Picture and screenshot commands.
inline constexpr const char* videoAspectOverride = "video-aspect-override";
inline constexpr const char* videoZoom = "video-zoom";
inline constexpr const char* panscan = "panscan";
inline constexpr const char* videoRotate = "video-rotate";
inline constexpr const char* videoOutDisplayWidth = "video-out-params/dw";
inline constexpr const char* videoOutDisplayHeight = "video-out-params/dh";
inline constexpr const char* dwidth = "dwidth";
inline constexpr const char* dheight = "dheight";
inline constexpr const char* subVisibility = "sub-visibility";
// The subtitles' height on the screen, in percent from the top (100: their usual place).
inline constexpr const char* subPos = "sub-pos";
// A-B loop
inline constexpr const char* abLoopA = "ab-loop-a";
inline constexpr const char* abLoopB = "ab-loop-b";
inline constexpr const char* abLoopCount = "ab-loop-count";
} // namespace property

// The fields of one "track-list/<index>/…" entry.
namespace trackField {
inline constexpr const char* type = "type";
inline constexpr const char* id = "id";
inline constexpr const char* title = "title";
inline constexpr const char* lang = "lang";
inline constexpr const char* codec = "codec";
inline constexpr const char* external = "external";
inline constexpr const char* selected = "selected";
inline constexpr const char* albumArt = "albumart";
} // namespace trackField

// The keys of the map a "screenshot-raw" command returns.
namespace screenshotField {
inline constexpr const char* width = "w";
inline constexpr const char* height = "h";
inline constexpr const char* stride = "stride";
inline constexpr const char* format = "format";
inline constexpr const char* data = "data";
} // namespace screenshotField

// The pixel formats of a "screenshot-raw" image: without alpha (the default) and with it.
namespace screenshotFormat {
inline constexpr const char* bgr0 = "bgr0";
inline constexpr const char* bgra = "bgra";
} // namespace screenshotFormat

// The reasons of an end-file event, as the engine's events give them.
namespace endFileReason {
inline constexpr const char* eof = "eof";
inline constexpr const char* stop = "stop";
inline constexpr const char* error = "error";
inline constexpr const char* redirect = "redirect";
inline constexpr const char* quit = "quit";
// Not one of libmpv's reasons: an error whose code says that no audio output could be opened (no
// sound server, no device), which says nothing of the file.
inline constexpr const char* audioOutput = "audio-output";
} // namespace endFileReason

// The log level the engine's messages are requested at.
namespace logLevel {
inline constexpr const char* verbose = "v";
} // namespace logLevel

// Options set when an engine is created (the live engine's and the offline renders'), and the
// per-file option of "loadfile".
namespace option {
inline constexpr const char* config = "config";
inline constexpr const char* terminal = "terminal";
inline constexpr const char* idle = "idle";
inline constexpr const char* inputDefaultBindings = "input-default-bindings";
inline constexpr const char* inputVoKeyboard = "input-vo-keyboard";
inline constexpr const char* inputMediaKeys = "input-media-keys";
inline constexpr const char* osc = "osc";
inline constexpr const char* loadStatsOverlay = "load-stats-overlay";
inline constexpr const char* loadConsole = "load-console";
inline constexpr const char* loadOsdConsole = "load-osd-console"; // mpv 0.35's "load-console"
inline constexpr const char* loadSelect = "load-select";
inline constexpr const char* loadPositioning = "load-positioning";
inline constexpr const char* loadCommands = "load-commands";
inline constexpr const char* loadContextMenu = "load-context-menu";
inline constexpr const char* loadAutoProfiles = "load-auto-profiles";
inline constexpr const char* osdLevel = "osd-level";
inline constexpr const char* ytdl = "ytdl";
inline constexpr const char* loadScripts = "load-scripts";
inline constexpr const char* keepOpen = "keep-open";
inline constexpr const char* prefetchPlaylist = "prefetch-playlist";
inline constexpr const char* gaplessAudio = "gapless-audio";
inline constexpr const char* audioDisplay = "audio-display";
inline constexpr const char* audioClientName = "audio-client-name";
inline constexpr const char* volumeMax = "volume-max";
inline constexpr const char* audioPitchCorrection = "audio-pitch-correction";
inline constexpr const char* replaygain = "replaygain";
inline constexpr const char* resumePlayback = "resume-playback";
inline constexpr const char* savePositionOnQuit = "save-position-on-quit";
inline constexpr const char* demuxerMaxBytes = "demuxer-max-bytes";
inline constexpr const char* cache = "cache";
inline constexpr const char* vo = "vo";
inline constexpr const char* hwdec = "hwdec";
inline constexpr const char* hwdecCodecs = "hwdec-codecs";
inline constexpr const char* scale = "scale";
inline constexpr const char* cscale = "cscale";
inline constexpr const char* dscale = "dscale";
inline constexpr const char* correctDownscaling = "correct-downscaling";
inline constexpr const char* linearDownscaling = "linear-downscaling";
inline constexpr const char* sigmoidUpscaling = "sigmoid-upscaling";
inline constexpr const char* tscale = "tscale";
inline constexpr const char* deband = "deband";
inline constexpr const char* ditherDepth = "dither-depth";
inline constexpr const char* keepaspect = "keepaspect";
inline constexpr const char* backgroundColor = "background-color";
inline constexpr const char* background = "background"; // mpv 0.35's "background-color"
inline constexpr const char* subAuto = "sub-auto";
inline constexpr const char* subFilePaths = "sub-file-paths";
inline constexpr const char* slang = "slang";
inline constexpr const char* alang = "alang";
inline constexpr const char* subCodepage = "sub-codepage";
inline constexpr const char* subFont = "sub-font";
inline constexpr const char* subFontSize = "sub-font-size";
inline constexpr const char* subBold = "sub-bold";
inline constexpr const char* subBorderSize = "sub-border-size";
inline constexpr const char* subShadowOffset = "sub-shadow-offset";
inline constexpr const char* subShadowColor = "sub-shadow-color";
inline constexpr const char* subMarginY = "sub-margin-y";
inline constexpr const char* subAssOverride = "sub-ass-override";
inline constexpr const char* mkvSubtitlePrerollSecsIndex = "demuxer-mkv-subtitle-preroll-secs-index";
inline constexpr const char* audioChannels = "audio-channels";
// Offline analysis renders (sections, spectrum)
inline constexpr const char* audioSamplerate = "audio-samplerate";
inline constexpr const char* end = "end";
inline constexpr const char* audioFormat = "audio-format";
inline constexpr const char* video = "video";
inline constexpr const char* sub = "sub";
inline constexpr const char* hrSeek = "hr-seek";
inline constexpr const char* ao = "ao";
inline constexpr const char* aoPcmFile = "ao-pcm-file";
inline constexpr const char* aoPcmWaveheader = "ao-pcm-waveheader";
inline constexpr const char* start = "start";
inline constexpr const char* length = "length";
} // namespace option

} // namespace quarl::mpv
