// WhisperError: why a speech-recognition job ended without a result.
#include "Online/Speech/WhisperError.h"

namespace quarl {

int WhisperError::code() const {
    switch (kind) {
    case Kind::notInstalled:
        return 1;
    case Kind::extractionFailed:
        return 2;
    case Kind::recognizerFailed:
        return 3;
    case Kind::cancelled:
    case Kind::launchFailed:
        return 0;
    }
    return 0;
}

std::string WhisperError::description() const {
    switch (kind) {
    case Kind::notInstalled:
        return "还没装语音识别组件";
    case Kind::extractionFailed:
        return "提取音轨失败";
    case Kind::recognizerFailed:
        return "识别失败（退出码 " + std::to_string(exitStatus) + "）";
    case Kind::cancelled:
        return "已取消识别";
    case Kind::launchFailed:
        // The system's own reason (`detail`) is English and goes to the log only.
        return "识别程序 whisper-cli 启动不了，换一个能在本机运行的版本再试";
    }
    return "识别失败";
}

} // namespace quarl
