#pragma once

#include <cstddef>
#include <cstdint>

namespace trellis::fuzzing {

// A fuzzer's input read front to back, one byte at a time; past its end
// every byte is 0.
class InputBytes {
public:
    InputBytes(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    bool empty() const { return at_ == size_; }
    std::size_t left() const { return size_ - at_; }
    std::uint8_t next() { return at_ < size_ ? data_[at_++] : 0; }
    // The next bytes as a word, the first of them its highest.
    template <typename Word>
    Word word() {
        Word value = 0;
        for (std::size_t index = 0; index < sizeof(Word); ++index) value = static_cast<Word>(value << 8 | next());
        return value;
    }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

}  // namespace trellis::fuzzing
