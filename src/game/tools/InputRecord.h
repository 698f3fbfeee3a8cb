// The campaign's record of what its player did, written as the input timeline `holdrun sim --input`
// reads: each pointer event the player queued, with the unscaled clock of the frame that takes it
// and the path of the widget it aimed at. The same scene, frame time and seed replayed with the
// file go through the same frames.
//
//   player queues its events -> Capture(t) notes them and queues them again, unchanged and in order
//   -> the frame at clock t takes them; Write() puts the timeline in the file.
#pragma once

#include <string>

#include <nlohmann/json.hpp>

namespace hr::game {

class InputRecord {
public:
    explicit InputRecord(std::string file) : file_(std::move(file)) {}

    /// Notes the pointer events in the queue as due at clock `t`, the clock of the frame about to
    /// take them: called once a frame, between the player's turn and the frame. False, with
    /// `error` set, when an event aims at nothing, or at an object no path names uniquely.
    bool Capture(double t, std::string* error);
    /// Writes the timeline (a JSON array, one event a line); false with `error` when it cannot.
    bool Write(std::string* error) const;
    size_t size() const { return events_.size(); }
    const std::string& file() const { return file_; }

private:
    std::string file_;
    nlohmann::json events_ = nlohmann::json::array();
};

}  // namespace hr::game
