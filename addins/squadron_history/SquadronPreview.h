#pragma once

// The squadron report's print preview: the frame of PrintPreview with the
// K-518 footer and the report's four pages, page 4 flowing onto
// continuation pages.

#include "addins/common/PrintPreview.h"

namespace kbaddin {

class SquadronPreview : public PrintPreview {
    Q_OBJECT
public:
    explicit SquadronPreview(QWidget* parent = nullptr);

    void Page1(kb::PrintSurface& target) override;
    void Page2(kb::PrintSurface& target) override;
    void Page3(kb::PrintSurface& target) override;
    // One recognition list, three names to a line at ColX1..ColX3, from
    // line LC; sets PageFull when a line was refused.
    void Recognized(kb::PrintSurface& target, const QString& Title, int Cat, int& LC, double LS);

protected:
    bool flow(kb::PrintSurface& target, int next, int& Block, QString& carried) override;
    QString blockText(int block) const override;
};

} // namespace kbaddin
