#include "data/XmlText.h"

#include <gtest/gtest.h>

namespace
{

TEST (XmlFromOutsideProcessingInstructions, AreRefusedBeyondTheDeclaration)
{
    // The framework's parser loops for ever on the first two.
    EXPECT_EQ (data::parseXmlFromOutside ("<a><?pi?>text</a>"), nullptr);
    EXPECT_EQ (data::parseXmlFromOutside ("<?xml version=\"1.0\"?><a><b>x</b><?pi x?>y</a>"), nullptr);
    EXPECT_EQ (data::parseXmlFromOutside ("<a/><?xml version=\"1.0\"?>"), nullptr);

    const auto declared = data::parseXmlFromOutside ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<a>x &lt;? y</a>");
    ASSERT_NE (declared, nullptr);
    EXPECT_EQ (declared->getAllSubText(), "x <? y");
    EXPECT_NE (data::parseXmlFromOutside ("<a>no declaration</a>"), nullptr);
}

} // namespace
