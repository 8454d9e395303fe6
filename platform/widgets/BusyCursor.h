#pragma once

// Shows the busy cursor over the whole application for as long as it lives, if it is told to:
// BusyCursor busy(text.size() > limit); shows it only for a large text.
class BusyCursor
{
public:
    explicit BusyCursor(bool shown = true);
    ~BusyCursor();
    BusyCursor(const BusyCursor &) = delete;
    BusyCursor &operator=(const BusyCursor &) = delete;

private:
    const bool shown_;
};
