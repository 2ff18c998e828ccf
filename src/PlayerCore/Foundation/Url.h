#pragma once
// Url: a URL value: parsing, file paths and the parts the player reads.

#include <optional>
#include <string>
#include <string_view>

namespace quarl {

// A URL value: either a local file ("file:///…") or any other absolute URL (a stream).
// Holds the parsed parts; `path()` is the percent-decoded path, as file lists identify items by it.
class Url {
public:
    Url() = default;

    // Parses an absolute URL text ("scheme:…"). Returns nothing when the text has no valid scheme,
    // and for a file URL whose path decodes to a NUL: no file name holds one, and every use of the
    // path would cut it there and name another file (or the folder).
    static std::optional<Url> parse(std::string_view text);
    // Like `parse`, and also takes a network-path reference ("//host/path"): a URL without a scheme
    // that names a host, so it is never a local file.
    static std::optional<Url> parseReference(std::string_view text);
    // A file URL for an absolute local path (relative paths are taken as they are).
    static Url fromFilePath(std::string_view path);
    // The one door for a local path handed in from outside (a launch argument, a second launch, a
    // drop, a dialog's answer, a typed path): a file URL for the path made absolute (a relative
    // one is taken under `folder`) and lexically normal (no empty, "." or ".." component and no
    // trailing "/"; links are not resolved), so every spelling of one path is one URL. Nothing for
    // an empty path, one holding a NUL (for the reason `parse` refuses one), or a relative one
    // without a `folder`.
    static std::optional<Url> fromLocalPath(std::string_view path, std::string_view folder = {});

    bool isEmpty() const { return text_.empty(); }
    bool isFileUrl() const { return scheme_ == "file"; }
    const std::string& scheme() const { return scheme_; }
    const std::string& host() const { return host_; }
    // Percent-decoded path part (without scheme, host, query or fragment).
    std::string path() const;
    const std::string& encodedPath() const { return encodedPath_; }
    const std::optional<std::string>& query() const { return query_; }
    const std::optional<std::string>& fragment() const { return fragment_; }

    // The URL's absolute text, as it was parsed or built (file URLs percent-encode their path).
    const std::string& absoluteString() const { return text_; }

    // Last component of the decoded path, trailing "/" ignored ("/" for the root, "" for an empty path).
    std::string lastPathComponent() const;
    // Text after the last "." of the last path component; empty when there is none.
    std::string pathExtension() const;
    // The last path component without its extension.
    std::string baseName() const;
    // The decoded path of the folder that holds this URL's last component.
    std::string deletingLastPathComponent() const;

    bool operator==(const Url& other) const { return text_ == other.text_; }
    bool operator<(const Url& other) const { return text_ < other.text_; }

private:
    // Fills the parts after the scheme (authority, path, query, fragment) from `rest`; `text` is the
    // whole URL text.
    void readHierarchy(std::string_view text, std::string_view rest);

    std::string text_;
    std::string scheme_;
    std::string host_;
    std::string encodedPath_;
    std::optional<std::string> query_;
    std::optional<std::string> fragment_;
};

namespace percent {
// Encodes every byte outside the URL-path character set (RFC 3986 pchar plus "/").
std::string encodePath(std::string_view text);
// Encodes every byte outside the unreserved set (for query values).
std::string encodeComponent(std::string_view text);
// The value of one hexadecimal digit, or -1.
int hexValue(char c);
// Decodes "%XX" sequences; malformed sequences are kept as they are.
std::string decode(std::string_view text);
} // namespace percent

} // namespace quarl

template <> struct std::hash<quarl::Url> {
    size_t operator()(const quarl::Url& url) const noexcept {
        return std::hash<std::string>{}(url.absoluteString());
    }
};
