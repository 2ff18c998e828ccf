// TagWriteError: why a tag write was refused, with the text the user sees.
#include "PlayerCore/Tags/TagWriteError.h"

namespace quarl {

std::string TagWriteError::description() const {
    switch (kind) {
    case Kind::unsupported:
        return "这种格式暂不支持改标签（" + reason + "）";
    case Kind::unsafeTag:
        return "文件里的标签用了少见的写法，为了不损坏文件没有改（" + reason + "）";
    case Kind::malformed:
        return "文件结构读不懂，没有改（" + reason + "）";
    case Kind::verifyFailed:
        return "写完核对发现音频数据不一致，已放弃，原文件没动";
    }
    return {};
}

} // namespace quarl
