#include "support/ImageInspection.h"
#include "ui/main/MemoryBar.h"

#include <gtest/gtest.h>

namespace
{
// The bar painted for a memory usage: the fill runs from the left edge, without a gap, as far as
// the usage says; a full memory is a full bar (the framework's own bar draws moving stripes at
// exactly 1.0, with the background showing between them).
TEST (MemoryBar, FillsAsFarAsTheUsageWithoutAGapAndAFullMemoryIsAFullBar)
{
    struct Case
    {
        double usage;
        bool fits;
        int fillRight; // the last filled column, -1 for none
    };
    constexpr int width = 150, height = 24;
    const Case cases[] = {
        { 0.0, true, -1 },
        { 0.5, true, 1 + 74 - 1 },
        { 1.0, true, width - 2 },
        { 2.5, false, width - 2 }, // red, all but a hair
    };

    for (const auto& c : cases)
    {
        ui::MemoryBar bar;
        bar.setBounds (0, 0, width, height);
        const auto look = ui::mainwindow::memoryBarLook (c.usage, c.fits);
        bar.show (look);
        const auto image = testsupport::paintComponent (bar);

        // A row above the text: every column from the left edge to the fill's end is filled.
        constexpr int row = 3;
        int lastFilled = -1;
        for (int x = 1; x < width - 1; ++x)
            if (image.getPixelAt (x, row) != look.background)
                lastFilled = x;
        EXPECT_NEAR (lastFilled, c.fillRight, 1) << c.usage;
        for (int x = 1; x <= lastFilled; ++x)
            ASSERT_NE (image.getPixelAt (x, row), look.background) << c.usage << ": a gap at " << x;

        EXPECT_TRUE (testsupport::hasInk (image, image.getPixelAt (width / 2, row), { width / 2 - 20, 6, 40, 12 }))
            << c.usage << ": the text " << look.text;
        EXPECT_EQ (bar.getText(), look.text);
    }
}
} // namespace
