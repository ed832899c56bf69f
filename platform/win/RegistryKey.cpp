/*
 * Implements the in-memory registry tree: a per-character case fold for names, value constructors
 * that store data as little-endian bytes, lookup of subkeys along a path, splitting and joining
 * path text, and applying one edit to a tree. Every lookup goes through FindIn and
 * RegistryNamesEqual, so names match regardless of case for the ranges the fold covers.
 * ApplyRegistryEdit enforces the depth and name-length limits and reports Done, NotFound or
 * Refused.
 */
#include "platform/win/RegistryKey.h"

#include <cstring>

namespace win {

namespace {

// Linear search; the size and the folded last character are cheap rejections before the full
// compare, e.g. "Run" is never fully compared with "RunOnce".
template <class Key>
Key* FindIn(std::vector<Key>& keys, std::u16string_view name)
{
    // The size first, here: most names differ in it, and the whole compare
    // is a call a name. (A hive's large key holds hundreds of values.)
    const std::size_t size = name.size();
    const char16_t last = size == 0 ? u'\0' : FoldRegistryName(name[size - 1]);
    for (Key& k : keys)
        if (k.name.size() == size && (size == 0 || FoldRegistryName(k.name[size - 1]) == last) &&
            RegistryNamesEqual(k.name, name))
            return &k;
    return nullptr;
}

} // namespace

char16_t FoldRegistryName(char16_t c)
{
    // ASCII letters fold to upper case: 'a' (0x61) becomes 'A' (0x41).
    if (c < 0x80)
        return (c >= u'a' && c <= u'z') ? static_cast<char16_t>(c - 32) : c;
    // 0xF7 lies inside the range but is left as is; e.g. 0xE0 becomes 0xC0.
    if ((c >= 0xE0 && c <= 0xFE && c != 0xF7))
        return static_cast<char16_t>(c - 32); // Latin-1
    // 0x3C2 is excluded from the Greek range and stays unchanged.
    if (c >= 0x3B1 && c <= 0x3C9 && c != 0x3C2)
        return static_cast<char16_t>(c - 32); // Greek
    if (c >= 0x430 && c <= 0x44F)
        return static_cast<char16_t>(c - 32); // Cyrillic
    // This block folds 80 down, e.g. 0x451 becomes 0x401.
    if (c >= 0x450 && c <= 0x45F)
        return static_cast<char16_t>(c - 80);
    if (c >= 0xFF41 && c <= 0xFF5A)
        return static_cast<char16_t>(c - 32); // full-width
    // Every other code unit, including surrogates, compares exactly; folding is per UTF-16 unit.
    return c;
}

bool RegistryNamesEqual(std::u16string_view a, std::u16string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (FoldRegistryName(a[i]) != FoldRegistryName(b[i]))
            return false;
    return true;
}

RegistryValue RegistryValue::String(std::u16string_view name, std::u16string_view text)
{
    RegistryValue v;
    v.name = name;
    v.type = REG_SZ;
    // Two bytes per code unit plus a two-byte terminator; an empty text gives data {0, 0}.
    v.data.reserve((text.size() + 1) * 2);
    for (char16_t c : text) {
        // Low byte first: u'A' is stored as 0x41, 0x00.
        v.data.push_back(static_cast<std::uint8_t>(c & 0xFF));
        v.data.push_back(static_cast<std::uint8_t>(c >> 8));
    }
    v.data.push_back(0);
    v.data.push_back(0);
    return v;
}

RegistryValue RegistryValue::Dword(std::u16string_view name, std::uint32_t number)
{
    RegistryValue v;
    v.name = name;
    v.type = REG_DWORD;
    // Little-endian: 0x12345678 is stored as 78 56 34 12.
    for (int i = 0; i < 4; ++i)
        v.data.push_back(static_cast<std::uint8_t>(number >> (8 * i)));
    return v;
}

RegistryValue RegistryValue::Binary(std::u16string_view name, const void* bytes, std::size_t count)
{
    RegistryValue v;
    v.name = name;
    v.type = REG_BINARY;
    // With count 0 the copy is skipped, so `bytes` is not read.
    if (count > 0) {
        v.data.resize(count);
        std::memcpy(v.data.data(), bytes, count);
    }
    return v;
}

std::u16string RegistryValue::Text() const
{
    std::u16string out;
    // Stops at the first zero unit or the end; a trailing odd byte is dropped. The type is not
    // checked.
    for (std::size_t i = 0; i + 1 < data.size(); i += 2) {
        char16_t c = static_cast<char16_t>(data[i] | data[i + 1] << 8);
        if (c == u'\0')
            break;
        out.push_back(c);
    }
    return out;
}

bool RegistryValue::Number(std::uint32_t& out) const
{
    // Only exactly four bytes decode, whatever the value's type.
    if (data.size() != 4)
        return false;
    out = static_cast<std::uint32_t>(data[0]) | static_cast<std::uint32_t>(data[1]) << 8 |
        static_cast<std::uint32_t>(data[2]) << 16 | static_cast<std::uint32_t>(data[3]) << 24;
    return true;
}

RegistryKey* RegistryKey::FindSubkey(std::u16string_view n) { return FindIn(subkeys, n); }
const RegistryKey* RegistryKey::FindSubkey(std::u16string_view n) const
{
    // The non-const overload only searches, so the cast does not modify this key.
    return const_cast<RegistryKey*>(this)->FindSubkey(n);
}
RegistryValue* RegistryKey::FindValue(std::u16string_view n) { return FindIn(values, n); }
const RegistryValue* RegistryKey::FindValue(std::u16string_view n) const
{
    return const_cast<RegistryKey*>(this)->FindValue(n);
}

RegistryKey* RegistryKey::Find(const RegistryPath& path)
{
    RegistryKey* k = this;
    // An empty path returns this key itself.
    for (const std::u16string& part : path) {
        k = k->FindSubkey(part);
        if (k == nullptr)
            return nullptr;
    }
    return k;
}
const RegistryKey* RegistryKey::Find(const RegistryPath& path) const
{
    return const_cast<RegistryKey*>(this)->Find(path);
}

RegistryKey ShallowCopy(const RegistryKey& key)
{
    // Values are copied whole; subkeys keep only their names, with no values or children.
    RegistryKey out{key.name, key.values, {}};
    out.subkeys.reserve(key.subkeys.size());
    for (const RegistryKey& sub : key.subkeys)
        out.subkeys.push_back(RegistryKey{sub.name, {}, {}});
    return out;
}

bool SplitRegistryPath(std::u16string_view text, RegistryPath& out)
{
    // Cleared first, so a failed split leaves `out` empty.
    out.clear();
    // One leading backslash is optional; "" and "\\" both give the empty path and succeed.
    if (!text.empty() && text.front() == u'\\')
        text.remove_prefix(1);
    if (text.empty())
        return true;
    while (true) {
        std::size_t cut = text.find(u'\\');
        std::u16string_view part = text.substr(0, cut);
        // An empty part ("a\\\\b", or a trailing "a\\") fails, as does a part past kMaxKeyDepth,
        // checked before it is added.
        if (part.empty() || part.size() > kMaxKeyNameLength || out.size() >= kMaxKeyDepth) {
            out.clear();
            return false;
        }
        out.emplace_back(part);
        if (cut == std::u16string_view::npos)
            return true;
        text.remove_prefix(cut + 1);
    }
}

std::u16string JoinRegistryPath(const RegistryPath& path)
{
    std::u16string out;
    for (const std::u16string& part : path) {
        out += u'\\';
        out += part;
    }
    // The root joins as "\\"; {"A", "B"} joins as "\\A\\B", which SplitRegistryPath reads back.
    return out.empty() ? std::u16string(u"\\") : out;
}

EditResult ApplyRegistryEdit(RegistryKey& root, const RegistryEdit& edit)
{
    if (edit.path.size() > kMaxKeyDepth)
        return EditResult::Refused;
    switch (edit.kind) {
    case RegistryEdit::Kind::CreateKey: {
        RegistryKey* k = &root;
        for (const std::u16string& part : edit.path) {
            // Missing keys are created along the way; parts before a refused one stay created.
            if (part.empty() || part.size() > kMaxKeyNameLength)
                return EditResult::Refused;
            RegistryKey* next = k->FindSubkey(part);
            if (next == nullptr) {
                k->subkeys.push_back(RegistryKey{part, {}, {}});
                next = &k->subkeys.back();
            }
            k = next;
        }
        return EditResult::Done;
    }
    case RegistryEdit::Kind::SetValue: {
        // Only SetValue checks the value name length; DeleteValue does not.
        if (edit.value.name.size() > kMaxValueNameLength)
            return EditResult::Refused;
        RegistryKey* k = root.Find(edit.path);
        if (k == nullptr)
            return EditResult::NotFound;
        if (RegistryValue* v = k->FindValue(edit.value.name)) {
            // A write replaces type and data; the first spelling of the name stays.
            v->type = edit.value.type;
            v->data = edit.value.data;
        } else {
            k->values.push_back(edit.value);
        }
        return EditResult::Done;
    }
    case RegistryEdit::Kind::DeleteValue: {
        RegistryKey* k = root.Find(edit.path);
        if (k == nullptr)
            return EditResult::NotFound;
        // Removes the first match; SetValue never adds a second value under an equal name.
        for (auto it = k->values.begin(); it != k->values.end(); ++it)
            if (RegistryNamesEqual(it->name, edit.value.name)) {
                k->values.erase(it);
                return EditResult::Done;
            }
        return EditResult::NotFound;
    }
    case RegistryEdit::Kind::DeleteKey: {
        // The root itself cannot be deleted.
        if (edit.path.empty())
            return EditResult::Refused;
        RegistryPath parentPath(edit.path.begin(), edit.path.end() - 1);
        RegistryKey* parent = root.Find(parentPath);
        if (parent == nullptr)
            return EditResult::NotFound;
        for (auto it = parent->subkeys.begin(); it != parent->subkeys.end(); ++it)
            if (RegistryNamesEqual(it->name, edit.path.back())) {
                // Erasing the entry drops the whole subtree under it.
                parent->subkeys.erase(it);
                return EditResult::Done;
            }
        return EditResult::NotFound;
    }
    }
    // Reached only for a kind outside the four handled above.
    return EditResult::Refused;
}

} // namespace win
