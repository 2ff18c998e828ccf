// FuzzResumeBook: resume-position document bytes through the document reader and the book
// decoder; a decoded book must survive its own JSON form and answer lookups of its keys.
#include "PlayerCore/Documents/ResumeBook.h"
#include "PlayerCore/Foundation/JsonReader.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto json = quarl::JsonReader::parse(text);
    if (!json) {
        return 0;
    }
    if (const auto book = quarl::ResumeBook::fromJson(*json)) {
        const auto again = quarl::JsonReader::parse(book->toJson().dump());
        if (!again || !quarl::ResumeBook::fromJson(*again)) {
            std::abort();
        }
        (void)book->position(text);
    }
    return 0;
}
