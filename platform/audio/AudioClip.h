#pragma once

#include <memory>
#include <string>

namespace kx {

class AudioClip;
using AudioClipRef = std::shared_ptr<const AudioClip>;

// A sound asset as the headless engine knows it: a name and a length. Shared between sources and
// their copies.
class AudioClip {
public:
    // A negative or non-finite length is refused with a warning and read as 0.
    AudioClip(std::string name, float lengthSeconds);

    static AudioClipRef create(std::string name, float lengthSeconds);

    const std::string& name() const { return name_; }
    float length() const { return length_; }

private:
    std::string name_;
    float length_ = 0.0f;
};

} // namespace kx
