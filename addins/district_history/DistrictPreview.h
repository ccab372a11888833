#pragma once

// The district report's print preview: the frame of PrintPreview with the
// K-539 footer and the report's four pages, page 4 flowing onto
// continuation pages.

#include "addins/common/PrintPreview.h"

namespace kbaddin {

class DistrictPreview : public PrintPreview {
    Q_OBJECT
public:
    explicit DistrictPreview(QWidget* parent = nullptr);

    void Page1(kb::PrintSurface& target) override;
    void Page2(kb::PrintSurface& target) override;
    void Page3(kb::PrintSurface& target) override;

protected:
    bool flow(kb::PrintSurface& target, int next, int& Block, QString& carried) override;
    QString blockText(int block) const override;
};

} // namespace kbaddin
