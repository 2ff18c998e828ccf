// FuzzJsonReader: any bytes through the document parser and the typed member reads every document
// decoder uses.
#include "PlayerCore/Foundation/JsonReader.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string_view>

// Feeds one input to the parser and, if a document comes out, runs the typed reads on it,
// discarding their results, so only a crash, a sanitizer report or an escaping exception fails the
// run.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    namespace reader = quarl::JsonReader;
    const auto json = reader::parse(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!json) {
        // Unparsable input is a normal outcome; 0, unlike -1, still lets libFuzzer keep it in the
        // corpus.
        return 0;
    }
    (void)reader::asInteger(*json);
    // On an array, items() would yield index texts such as "0" as names, not member names.
    if (json->is_object()) {
        // Names come from the document itself, so {"a":"x"} makes the number, integer and bool
        // reads meet a string.
        for (const auto& [name, value] : json->items()) {
            (void)reader::member(*json, name);
            (void)reader::stringMember(*json, name);
            (void)reader::numberMember(*json, name);
            (void)reader::integerMember(*json, name);
            (void)reader::boolMember(*json, name);
            (void)reader::optionalString(*json, name);
            (void)reader::optionalNumber(*json, name);
            (void)reader::optionalBool(*json, name);
            (void)reader::asInteger(value);
        }
    }
    return 0;
}
