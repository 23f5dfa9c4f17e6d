#pragma once

#include "mvaction.h"

// The character rotational offset commands and the offset tool toggle.

// Toggle "Adjust Character Rotational Offsets".
class MvMasterBoneOffsetTool : public MvAction
{
    Q_OBJECT
public:
    explicit MvMasterBoneOffsetTool(QObject* parent = nullptr);
    ~MvMasterBoneOffsetTool() override;
};

// Command "Clear Offset Rotations".
class MvMasterBoneOffsetClear : public MvAction
{
    Q_OBJECT
public:
    explicit MvMasterBoneOffsetClear(QObject* parent = nullptr);
    ~MvMasterBoneOffsetClear() override;
};

// Command "Clear".
class MvMasterBoneOffsetNone : public MvAction
{
    Q_OBJECT
public:
    explicit MvMasterBoneOffsetNone(QObject* parent = nullptr);
    ~MvMasterBoneOffsetNone() override;
};

// Command "V4 vivBlock -> V3 Character".
class MvMasterBoneOffsetV4_V3 : public MvAction
{
    Q_OBJECT
public:
    explicit MvMasterBoneOffsetV4_V3(QObject* parent = nullptr);
    ~MvMasterBoneOffsetV4_V3() override;
};

// Command "V4 vivBlock -> A3/S3/D3 Character".
class MvMasterBoneOffsetV4_A3 : public MvAction
{
    Q_OBJECT
public:
    explicit MvMasterBoneOffsetV4_A3(QObject* parent = nullptr);
    ~MvMasterBoneOffsetV4_A3() override;
};
