// FuzzCustomTagBook: custom-tag document bytes through the document reader and the book decoder;
// a decoded book must survive its own encoding.
#include "PlayerCore/Foundation/JsonReader.h"
#include "PlayerCore/Tags/CustomTagBook.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto json = quarl::JsonReader::parse(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!json) {
        return 0;
    }
    if (const auto book = quarl::CustomTagBook::fromJson(*json)) {
        const auto again = quarl::JsonReader::parse(quarl::CustomTagBook::encode(*book));
        if (!again || !quarl::CustomTagBook::fromJson(*again)) {
            std::abort();
        }
    }
    return 0;
}
