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
        return detail;
    }
    return detail;
}

} // namespace quarl
