#pragma once

#include "kernel/Ref.h"
#include "kernel/TTool.h"
#include "mapmodels/Tgis_ForestModel.h"
#include "mapmodels/Tgis_ParcelModel.h"

#include <string>

/**
 * Hangs every stand group of `DetLayer` under the stand on which it lies (found through the stands of the forest
 * model, the project's when `ForestModel` is unset) and lists, in its output "Chyby propojení DETailu na ZAK", the
 * groups with a part on no stand and the groups lying on several stands. With `FixPorost` a group keeps its stand
 * letter and takes only the sub-compartment from the stand found.
 */
class TCheckForestConnection : public TTool
{
public:
    QUORDA_ELEMENT_CLASS(TCheckForestConnection)
public:
    void DoIt() override;

    TEntity* GetDetLayer() const { return m_detLayer.Get(); }
    void SetDetLayer(TEntity* layer) { m_detLayer = layer; }
    Tgis_ForestModel* GetForestModel() const { return m_model.Get(); }
    void SetForestModel(Tgis_ForestModel* model) { m_model = model; }
    bool GetFixPorost() const { return m_fixPorost; }
    void SetFixPorost(bool flag) { m_fixPorost = flag; }

private:
    kernel::Ref<TEntity> m_detLayer;
    kernel::Ref<Tgis_ForestModel> m_model;
    bool m_fixPorost = false;
};

/**
 * Links every stand group of `DetLayer` to the parcel group on which it lies (found in `ParcelModel`, the project's
 * when unset) and lists the groups with a part on no parcel group and those lying on several in its output.
 * `Error` counts the problems; `SilentMode` keeps the closing box away.
 */
class TCheckForestParcelDetailConnection : public TTool
{
public:
    QUORDA_ELEMENT_CLASS(TCheckForestParcelDetailConnection)
public:
    void DoIt() override;

    TEntity* GetDetLayer() const { return m_detLayer.Get(); }
    void SetDetLayer(TEntity* layer) { m_detLayer = layer; }
    Tgis_ParcelModel* GetParcelModel() const { return m_model.Get(); }
    void SetParcelModel(Tgis_ParcelModel* model) { m_model = model; }
    bool GetSilentMode() const { return m_silentMode; }
    void SetSilentMode(bool flag) { m_silentMode = flag; }

protected:
    /// The words of one kind of check.
    struct Texts
    {
        const char* missingLayer;
        const char* output;
        const char* missingList;
        const char* multipleList;
        const char* multipleProgress;
        const char* multipleDone;
    };
    /// Runs the check over the layer's units of the class.
    void Check(TEntity* layer, const kernel::ElementClass& unitClass, const Texts& texts);

private:
    kernel::Ref<TEntity> m_detLayer;
    kernel::Ref<Tgis_ParcelModel> m_model;
    bool m_silentMode = false;
};

/**
 * The same for the stands of `ZAKLayer`: each stand is linked to the parcel group on which it lies. It counts its
 * problems in `Error` and honours `SilentMode` as the stand-group check does.
 */
class TCHeckForestParcelZAKConnection : public TCheckForestParcelDetailConnection
{
public:
    QUORDA_ELEMENT_CLASS(TCHeckForestParcelZAKConnection)
public:
    void DoIt() override;

    TEntity* GetZAKLayer() const { return m_zakLayer.Get(); }
    void SetZAKLayer(TEntity* layer) { m_zakLayer = layer; }

private:
    kernel::Ref<TEntity> m_zakLayer;
};
