#pragma once

#include "QuillmoorPlatform/base/Error.h"
#include "QuillmoorPlatform/base/Tr.h"

#include <memory>

/// What every use of libcrypto needs.
namespace qm::openssl {

/// Owns an object of the library, given the function that frees it.
template <typename T, void (*release)(T*)>
using Handle = std::unique_ptr<T, std::integral_constant<void (*)(T*), release>>;

/// The library failed at something that does not depend on the input, such as taking memory.
class Failure : public Error {
public:
    Failure() : Error(Tr::tr("Die Kryptobibliothek meldet einen Fehler.")) {}
};

inline void require(bool succeeded)
{
    if (!succeeded)
        throw Failure();
}

inline unsigned char* bytes(char* data)
{
    return reinterpret_cast<unsigned char*>(data);
}

inline const unsigned char* bytes(const char* data)
{
    return reinterpret_cast<const unsigned char*>(data);
}

} // namespace qm::openssl
