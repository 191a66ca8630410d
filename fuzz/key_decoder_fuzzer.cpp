// Any bytes a terminal could send, in any split into reads, with the
// decoder's deadlines passing after some of them: the decoder must hand the
// screens only keys that exist, give up nothing before its deadline, hold
// nothing once its deadlines have passed, and make no more keys than it was
// given bytes. Its held state is a fixed record with no buffer, so there is
// no held length to watch.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <optional>
#include <vector>

#include "terminal/key_decoder.h"

namespace {

using trellis::KeyCode;
using trellis::KeyDecoder;
using Time = KeyDecoder::Time;

// An ordinary key is any character but 0; an extended key must be one that
// the screens know, the unlisted key among them.
bool isKnownKey(KeyCode code) {
    return !code.isExtended() || std::any_of(std::begin(trellis::key::all), std::end(trellis::key::all),
                                             [code](const trellis::key::NamedKey& known) { return known.code == code; });
}

void require(bool condition) {
    if (!condition) std::abort();
}

// Lets time pass as a reader does when no byte comes: up to each deadline
// the decoder names, until it holds nothing. Every deadline lies ahead, so
// this ends.
void waitOut(KeyDecoder& decoder, Time& now, std::vector<KeyCode>& keys) {
    while (std::optional<Time> deadline = decoder.deadline()) {
        require(*deadline > now);
        now = *deadline;
        decoder.timePassed(now, keys);
    }
}

// Once the wait is out, the next plain byte must be a key of its own.
void requireFreshStart(KeyDecoder& decoder, Time now) {
    require(!decoder.deadline());
    std::vector<KeyCode> keys;
    decoder.feed('x', now, keys);
    require(keys.size() == 1 && keys.front() == KeyCode::ordinary('x'));
}

}  // namespace

// The input is a run of reads, all at one moment unless the wait runs out.
// Each starts with a byte whose low four bits give its length less one, and
// whose top bit says no byte comes until the decoder holds nothing.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    KeyDecoder decoder;
    Time now{};
    std::vector<KeyCode> keys;
    std::size_t fed = 0;
    std::size_t at = 0;
    while (at < size) {
        std::uint8_t read = data[at++];
        std::size_t length = std::min<std::size_t>((read & 0x0F) + 1, size - at);
        for (std::size_t end = at + length; at < end; ++at) decoder.feed(data[at], now, keys);
        fed += length;
        // Told the time before its deadline, the decoder gives up nothing.
        std::size_t keysBefore = keys.size();
        decoder.timePassed(now, keys);
        require(keys.size() == keysBefore);
        if (read & 0x80) {
            waitOut(decoder, now, keys);
            requireFreshStart(decoder, now);
        }
    }
    waitOut(decoder, now, keys);
    requireFreshStart(decoder, now);

    require(keys.size() <= fed);
    require(std::all_of(keys.begin(), keys.end(), isKnownKey));
    return 0;
}
