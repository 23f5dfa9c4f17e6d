/*
 * Supplies the wording of messages, each looked up through tr() at the moment of the call, so a
 * newly installed translation applies from the next call on. The English literal is also the
 * lookup key: rewording it here detaches existing translations until they are updated. Most texts
 * are lower-case clauses without a final full stop, made to be placed inside a sentence that names
 * the file. Markers come back unfilled, so the order of the caller's arg() values must match their
 * numbers.
 */
#include "dzcoretext.h"

QString DzCoreText::blockLiesOutsideFile()
{
    return tr("block lies outside the file");
}

// Takes the plug-in as %1 and a reason clause as %2, for example doesNotExportGetSDKVersion().
QString DzCoreText::cannotLoadPlug()
{
    return tr("Cannot load the plug-in %1: %2");
}

QString DzCoreText::cannotRead()
{
    return tr("it cannot be read");
}

QString DzCoreText::changeProperty()
{
    return tr("Change %1");
}

// The bracket sums up the grounds on which DzClassFactory::registerFactory refuses a factory that
// is not null, since its bool result does not tell them apart.
QString DzCoreText::classCannotRegisteredNo()
{
    return tr("its class %1 %2 cannot be registered (no name or "
              "GUID, or already taken)");
}

// The limit is part of the wording and only the actual size is filled in, so a different limit
// needs a new text and new translations.
QString DzCoreText::couldNotOpenScene()
{
    return tr("Could not open the scene \"%1\": it is larger than "
              "1 GiB (%2 bytes).");
}

// Fill both markers with one arg(path, reason) call: in chained calls, a "%2" inside the path
// would itself be replaced by the reason. The full stop is here, so the reason must not bring its
// own.
QString DzCoreText::couldNotOpenSceneReason()
{
    return tr("Could not open the scene \"%1\": %2.");
}

QString DzCoreText::couldNotSaveScene()
{
    return tr("Could not save the scene to \"%1\": %2.");
}

QString DzCoreText::damagedBlockCutOff()
{
    return tr("it is damaged (block %1 cut off)");
}

QString DzCoreText::damagedBlockLength()
{
    return tr("it is damaged (block %1 length)");
}

QString DzCoreText::damagedBytesAfterEnd()
{
    return tr("it is damaged (%1 bytes after the end)");
}

QString DzCoreText::damagedBytesAfterLast()
{
    return tr("it is damaged (%1 bytes after the last block)");
}

QString DzCoreText::damagedChannel()
{
    return tr("it is damaged (channel \"%1\")");
}

QString DzCoreText::damagedChannels()
{
    return tr("it is damaged (%1 channels)");
}

QString DzCoreText::damagedChecksumMismatch()
{
    return tr("it is damaged (checksum mismatch)");
}

QString DzCoreText::damagedFormatChunkBytes()
{
    return tr("it is damaged (format chunk of %1 bytes)");
}

QString DzCoreText::damagedFormatVersion()
{
    return tr("it is damaged (format version %1)");
}

QString DzCoreText::damagedFramesBytes()
{
    return tr("it is damaged (frames of %1 bytes)");
}

QString DzCoreText::damagedNoFormatChunk()
{
    return tr("it is damaged (no format chunk)");
}

QString DzCoreText::damagedNode()
{
    return tr("it is damaged (node \"%1\")");
}

QString DzCoreText::damagedObjectCount()
{
    return tr("it is damaged (object count %1)");
}

QString DzCoreText::damagedObjectKeyLength()
{
    return tr("it is damaged (object %1: key length)");
}

QString DzCoreText::damagedObjectOwner()
{
    return tr("it is damaged (object %1: owner %2)");
}

// Wraps a bare phrase as %2: object 3 with sectionHeaderCutOff() at byte 40 reads "it is damaged
// (object 3: section header cut off at byte 40)". A clause starting with "it is" would not fit
// there.
QString DzCoreText::damagedObjectReason()
{
    return tr("it is damaged (object %1: %2)");
}

QString DzCoreText::damagedObjectSecondGeometry()
{
    return tr("it is damaged (object %1: second geometry)");
}

QString DzCoreText::damagedObjectTableCut()
{
    return tr("it is damaged (object table cut off)");
}

QString DzCoreText::damagedObjectTableDoes()
{
    return tr("it is damaged (the object table does not start with the "
              "scene)");
}

QString DzCoreText::damagedObjectUnknownKind()
{
    return tr("it is damaged (object %1: unknown kind %2)");
}

QString DzCoreText::damagedReason()
{
    return tr("it is damaged (%1: %2)");
}

QString DzCoreText::damagedSampleRate()
{
    return tr("it is damaged (sample rate %1)");
}

QString DzCoreText::damagedSceneSettings()
{
    return tr("it is damaged (scene settings)");
}

QString DzCoreText::damagedTooManyChunks()
{
    return tr("it is damaged (too many chunks)");
}

// The function name is an exported symbol, so translations must keep it unchanged.
QString DzCoreText::doesNotExportGetPluginDefinition()
{
    return tr("it does not export getPluginDefinition");
}

QString DzCoreText::doesNotExportGetSDKVersion()
{
    return tr("it does not export getSDKVersion");
}

QString DzCoreText::encodingNotSupportedFormat()
{
    return tr("its encoding is not supported (format %1)");
}

QString DzCoreText::fileDoesNotExist()
{
    return tr("the file does not exist");
}

QString DzCoreText::getPluginDefinitionGaveNoDefinition()
{
    return tr("getPluginDefinition gave no definition");
}

// %1 is the file's size, %2 the claimed count and %3 the least size of one entry: 100, 10 and 20
// describe ten entries needing at least 200 bytes in a 100-byte file.
QString DzCoreText::holdsMoreNodesThan()
{
    return tr("it holds more nodes than its %1 bytes can describe (%2 nodes, "
              "objects and modifiers; each takes at least %3 bytes)");
}

QString DzCoreText::holdsNoSoundNo()
{
    return tr("it holds no sound (no data chunk)");
}

QString DzCoreText::holdsNoSoundNoSamples()
{
    return tr("it holds no sound (no samples)");
}

QString DzCoreText::namesUnknownHostClass()
{
    return tr("it names an unknown host class %1");
}

QString DzCoreText::notSceneFile()
{
    return tr("it is not a scene file");
}

QString DzCoreText::notWAVFile()
{
    return tr("it is not a WAV file");
}

QString DzCoreText::sampleSizeNotSupported()
{
    return tr("its sample size is not supported (%1 bits)");
}

// %3 is the claimed length, not an end position.
QString DzCoreText::sectionByteClaimsBytes()
{
    return tr("section %1 at byte %2 claims %3 bytes, past its block");
}

QString DzCoreText::sectionByteHoldsDamaged()
{
    return tr("section %1 at byte %2 holds a damaged value");
}

QString DzCoreText::sectionBytePointsObject()
{
    return tr("section %1 at byte %2 points at object %3 of %4");
}

QString DzCoreText::sectionHeaderCutOff()
{
    return tr("section header cut off at byte %1");
}

QString DzCoreText::sectionN()
{
    return tr("section %1");
}

QString DzCoreText::thereNoSuchFile()
{
    return tr("there is no such file");
}

// %1 is the smaller number, the bytes present, and %2 the bytes expected.
QString DzCoreText::truncatedBytes()
{
    return tr("it is truncated (%1 of %2 bytes)");
}

// %1 belongs to the plug-in and %2 to the host; swapping them would blame the wrong side.
QString DzCoreText::wasBuiltSDKVersion()
{
    return tr("it was built for SDK version %1, which this host (SDK "
              "version %2) does not support");
}

QString DzCoreText::wasWrittenLaterVersion()
{
    return tr("it was written by a later version (scene format %1)");
}
