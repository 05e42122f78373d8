#pragma once
// One user parameter of an XSL-template map style: what the stylesheet
// declares about it (label, range, kind) and the value the user chose. A
// style embeds ten; a slot is free while its name is empty. Only the name
// and the value are stored: the rest comes from the stylesheet again.
#include "site/model/PersistentObj.h"

#include <string>

class CXmlMapParam : public CPersistent<FourCC("XmlP"), 1> {
public:
    enum Kind : int { kSlider = 1, kCheckbox = 2 };

    // Read into the style's own slots, never made by the reader.
    bool CanCreateFromToc() const override { return false; }
    void Read(CObjIStream& in) override;
    void Write(CObjOStream& out) const override;

    bool IsFree() const { return name.empty(); }

    std::string label;
    std::string minLabel;
    std::string maxLabel;
    int minValue = 0;
    int maxValue = 0;
    int spare = 0;
    int kind = kSlider;
    std::string name;
    int value = 0;
};
