#pragma once

#include <QByteArrayView>
#include <QString>

#include <cstring>
#include <memory>
#include <vector>

namespace qm {

/// An allocator that zeroes memory before it gives it back.
template <typename T>
struct WipingAllocator {
    using value_type = T;

    WipingAllocator() = default;
    template <typename U>
    WipingAllocator(const WipingAllocator<U>&)
    {
    }

    T* allocate(std::size_t count) { return std::allocator<T>().allocate(count); }
    void deallocate(T* memory, std::size_t count)
    {
        explicit_bzero(static_cast<void*>(memory), count * sizeof(T));
        std::allocator<T>().deallocate(memory, count);
    }
    bool operator==(const WipingAllocator&) const = default;
};

/// The bytes of a password, a private key or a derived key. They are wiped when the buffer moves or ends.
class Secret {
public:
    Secret() = default;
    explicit Secret(QByteArrayView bytes) : m_bytes(bytes.begin(), bytes.end()) {}

    static Secret zeros(qsizetype size);
    /// The text as UTF-8.
    static Secret fromText(const QString& text);
    /// Takes the bytes over and wipes the original.
    static Secret take(QByteArray&& bytes);

    char* data() { return m_bytes.data(); }
    const char* data() const { return m_bytes.data(); }
    qsizetype size() const { return std::ssize(m_bytes); }
    bool isEmpty() const { return m_bytes.empty(); }
    QByteArrayView view() const { return {data(), size()}; }

    /// A copy that is not wiped: only for handing the secret to a widget.
    QString text() const { return QString::fromUtf8(view()); }
    /// A copy that ends in a NUL byte, for C libraries.
    Secret terminated() const;

    void append(QByteArrayView bytes) { m_bytes.insert(m_bytes.end(), bytes.begin(), bytes.end()); }
    void resize(qsizetype size) { m_bytes.resize(size); }

    bool operator==(const Secret&) const = default;

private:
    std::vector<char, WipingAllocator<char>> m_bytes;
};

} // namespace qm
