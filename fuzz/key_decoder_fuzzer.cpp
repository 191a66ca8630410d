// Any bytes a terminal could send, in any split into reads, with the escape
// timeout passing after some of them: the decoder must hand the screens only
// keys that exist, hold nothing once the timeout has passed, and make no more
// keys than it was given bytes. Its held state is a fixed record with no
// buffer, so there is no held length to watch.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <vector>

#include "terminal/key_decoder.h"

namespace {

using trellis::KeyCode;

// An ordinary key is any character but 0; an extended key must be one that
// the screens know, the unlisted key among them.
bool isKnownKey(KeyCode code) {
    return !code.isExtended() || std::any_of(std::begin(trellis::key::all), std::end(trellis::key::all),
                                             [code](const trellis::key::NamedKey& known) { return known.code == code; });
}

void require(bool condition) {
    if (!condition) std::abort();
}

// Once the timeout has passed, the next plain byte must be a key of its own.
void requireFreshStart(trellis::KeyDecoder& decoder) {
    require(!decoder.holdsPartialKey());
    std::vector<KeyCode> keys;
    decoder.feed('x', keys);
    require(keys.size() == 1 && keys.front() == KeyCode::ordinary('x'));
}

}  // namespace

// The input is a run of reads. Each starts with a byte whose low four bits
// give its length less one, and whose top bit says the timeout passes after it.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    trellis::KeyDecoder decoder;
    std::vector<KeyCode> keys;
    std::size_t fed = 0;
    std::size_t at = 0;
    while (at < size) {
        std::uint8_t read = data[at++];
        std::size_t length = std::min<std::size_t>((read & 0x0F) + 1, size - at);
        for (std::size_t end = at + length; at < end; ++at) decoder.feed(data[at], keys);
        fed += length;
        if (read & 0x80) {
            decoder.expire(keys);
            requireFreshStart(decoder);
        }
    }
    decoder.expire(keys);
    requireFreshStart(decoder);

    require(keys.size() <= fed);
    require(std::all_of(keys.begin(), keys.end(), isKnownKey));
    return 0;
}
