// A private X server for tests that need a display: the first free display
// of a range, started for the owner's lifetime.
#pragma once

// Displays are taken from :90 upwards (ZORV_UI_DISPLAY_FIRST and
// ZORV_UI_DISPLAY_COUNT change the range).
class xvfb {
  public:
    // When every display of the range is taken (other runs in parallel), it
    // tries again until one is free, for at most a minute.
    xvfb();
    ~xvfb();
    xvfb(const xvfb &) = delete;
    xvfb &operator=(const xvfb &) = delete;
    // The display number, or -1 when none could be started.
    int display() const { return display_; }

  private:
    void try_display(int n);

    int pid_ = -1;
    int display_ = -1;
};
