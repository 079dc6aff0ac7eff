#pragma once
// The main window's fixed geometry rules, in pixels.
namespace veltrix::app {

// Client area at the very first start, and the smallest client area allowed
// (the smallest window, 700 x 562, less its frame and caption).
inline constexpr int InitialClientWidth = 692;
inline constexpr int InitialClientHeight = 528;
inline constexpr int MinimumClientWidth = 692;
inline constexpr int MinimumClientHeight = 528;
inline constexpr int ButtonBarWidth = 162;
inline constexpr int CommandBarHeight = 46;

// Where a control stands centred in its parent (CenterInParent): integer
// division truncating toward zero, as the form computes it.
constexpr int CenteredOffset(int parent_extent, int control_extent) { return parent_extent / 2 - control_extent / 2; }

// The Apply button's left edge follows the window's width on every resize.
constexpr int ApplyButtonLeft(int window_width) { return window_width / 2 + 70; }

}  // namespace veltrix::app
