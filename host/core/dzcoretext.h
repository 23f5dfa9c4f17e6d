#pragma once

#include <QCoreApplication>
#include <QString>

// Every text the host's model shows a user (the reasons its file readers and the plug-in loader
// give for refusing a file, undo step names), in one place and through Qt's translation (context
// "DzCoreText"). Texts with place-holders (%1, ...) come back with them; the caller fills them in
// with arg().
class DzCoreText
{
    Q_DECLARE_TR_FUNCTIONS(DzCoreText)
public:
    static QString blockLiesOutsideFile();
    static QString cannotLoadPlug();
    static QString cannotRead();
    static QString changeProperty();
    static QString classCannotRegisteredNo();
    static QString couldNotOpenScene();
    static QString couldNotOpenSceneReason();
    static QString couldNotSaveScene();
    static QString damagedBlockCutOff();
    static QString damagedBlockLength();
    static QString damagedBytesAfterEnd();
    static QString damagedBytesAfterLast();
    static QString damagedChannel();
    static QString damagedChannels();
    static QString damagedChecksumMismatch();
    static QString damagedFormatChunkBytes();
    static QString damagedFormatVersion();
    static QString damagedFramesBytes();
    static QString damagedNoFormatChunk();
    static QString damagedNode();
    static QString damagedObjectCount();
    static QString damagedObjectKeyLength();
    static QString damagedObjectOwner();
    static QString damagedObjectReason();
    static QString damagedObjectSecondGeometry();
    static QString damagedObjectTableCut();
    static QString damagedObjectTableDoes();
    static QString damagedObjectUnknownKind();
    static QString damagedReason();
    static QString damagedSampleRate();
    static QString damagedSceneSettings();
    static QString damagedTooManyChunks();
    static QString doesNotExportGetPluginDefinition();
    static QString doesNotExportGetSDKVersion();
    static QString encodingNotSupportedFormat();
    static QString fileDoesNotExist();
    static QString getPluginDefinitionGaveNoDefinition();
    static QString holdsMoreNodesThan();
    static QString holdsNoSoundNo();
    static QString holdsNoSoundNoSamples();
    static QString namesUnknownHostClass();
    static QString notSceneFile();
    static QString notWAVFile();
    static QString sampleSizeNotSupported();
    static QString sectionByteClaimsBytes();
    static QString sectionByteHoldsDamaged();
    static QString sectionBytePointsObject();
    static QString sectionHeaderCutOff();
    static QString sectionN();
    static QString thereNoSuchFile();
    static QString truncatedBytes();
    static QString wasBuiltSDKVersion();
    static QString wasWrittenLaterVersion();
};
