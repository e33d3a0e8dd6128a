/*
 * Checks how element models describe live elements and how links between models act on them. A
 * model finds its instance through its owner, by name and class, which is why the Modelled stand
 * hangs the model under the element it describes. Script commands written as text properties add
 * property models, tools and links, and objects travel through these texts as handle numbers. A
 * link joins two models; Link or LinkAll then looks up their instances and moves an object or a
 * text from source to destination.
 */
#include "ToolProbes.h"

#include "kernel/ElementHandle.h"
#include "kernel/NumberText.h"
#include "kernel/TElementModel.h"
#include "kernel/TStringListElement.h"

#include <gtest/gtest.h>

using kernel::MakeElement;
using kernel::NewElement;

namespace {

/** An element with its model attached as a child, as a tool holds its tool model. */
template <class T, class M = TElementModel> struct Modelled
{
    // Name and class name have to match those of the instance, or GetInstance finds nothing. The
    // model goes in first and so takes child index 0; as a child it belongs to the instance, and
    // the member is just a plain pointer to it.
    explicit Modelled(const std::string& name)
    {
        instance->SetName(name);
        model = NewElement<M>();
        model->SetName(name);
        model->SetElementClassName(instance->ClassName());
        instance->AddElement(model);
    }

    kernel::ElementPtr<T> instance = MakeElement<T>();
    M* model;
};

TPropertyModel* NewProperty(TElementModel& model, const std::string& name)
{
    // The command appends the property model, so the last one is the one just made.
    model.SetPropertyStringByName("NewPropertyName", name);
    return model.GetLastPropertyModel();
}

} // namespace

TEST(TElementModel, PropertiesByNameRecordValuesAndAnswerTheModels)
{
    auto model = MakeElement<TElementModel>();
    EXPECT_TRUE(model->GetNoModelProperties());
    // The text is a handle in decimal; turning it back into a pointer yields the very object that
    // GetModelProperties answers.
    auto* properties = static_cast<TModelProperties*>(
        kernel::ElementOfHandle(kernel::StrToLongInt(model->GetPropertyStringByName("Properties"))));
    ASSERT_EQ(properties, model->GetModelProperties());
    EXPECT_EQ(properties->GetName(), "PROPERTIES");

    properties->SetPropertyStringByName("Width", "10");
    ASSERT_EQ(properties->ElementsCount(), 1);
    auto* width = static_cast<TPropertyModel*>(properties->Get(0));
    EXPECT_EQ(width->GetName(), "Width");
    EXPECT_EQ(width->GetValue(), "10");
    // Reading answers the same model as an object reference; any other name creates one.
    EXPECT_EQ(properties->GetPropertyStringByName("width"), std::to_string(kernel::HandleOf(width)));
    EXPECT_TRUE(properties->HasPropertyByName("Height"));
    properties->GetPropertyStringByName("Height");
    EXPECT_EQ(properties->ElementsCount(), 2);
    EXPECT_EQ(model->GetPropertyStringByName("ModelProperties"), model->GetPropertyStringByName("Properties"));
    EXPECT_FALSE(model->GetNoModelProperties());
}

TEST(TElementModel, ScriptCommandsBuildTheModel)
{
    auto model = MakeElement<TToolModel>();
    EXPECT_EQ(model->GetLastPropertyModel(), nullptr);
    EXPECT_EQ(model->GetLastTool(), nullptr);
    EXPECT_TRUE(model->GetNoModelElements());
    EXPECT_TRUE(model->GetNoImages());
    EXPECT_TRUE(model->GetNoModelTools());
    EXPECT_EQ(model->ElementsCount(), 0); // asking created nothing

    // Writes to these names act as commands: each adds a part named by the text, and the Last
    // getters answer the newest, here "Label" and not "Width".
    model->SetPropertyStringByName("NewPropertyName", "Width");
    model->SetPropertyStringByName("NewPropertyName", "Label");
    model->SetPropertyStringByName("NewElementName", "Porost");
    model->SetPropertyStringByName("NewImage", "les.bmp");
    model->SetPropertyStringByName("NewToolName", "Pila");
    EXPECT_EQ(model->GetLastPropertyModel()->GetName(), "Label");
    EXPECT_EQ(model->GetModelElements()->Get(0)->ClassName(), "TElementModel");
    EXPECT_EQ(model->GetImages()->GetString(0), "les.bmp");
    EXPECT_EQ(model->GetLastTool()->GetName(), "Pila");
    EXPECT_EQ(model->GetPropertyStringByName("LastTool"), std::to_string(kernel::HandleOf(model->GetLastTool())));
    for (const char* flag : {"NoModelProperties", "NoModelElements", "NoImages", "NoModelTools"})
        EXPECT_EQ(model->GetPropertyStringByName(flag), "False") << flag;
}

TEST(TElementModel, InstanceIsTheOwnerOfTheSameNameAndClass)
{
    Modelled<TProbeOwnerEntity> stand("Porost 12A");
    EXPECT_EQ(stand.model->GetInstance(), stand.instance.get());
    stand.model->SetName("porost 12a");
    EXPECT_EQ(stand.model->GetInstance(), stand.instance.get());
    stand.model->SetElementClassName("TOwnerEntity"); // an ancestor is not the class
    EXPECT_EQ(stand.model->GetInstance(), nullptr);
    // Puts a matching class back, in other letter case, so that the null below comes from the name
    // alone.
    stand.model->SetElementClassName("tprobeownerentity");
    stand.model->SetName("Jiný");
    EXPECT_EQ(stand.model->GetInstance(), nullptr);
    // A property model answers its element model's instance.
    stand.model->SetName("Porost 12A");
    EXPECT_EQ(NewProperty(*stand.model, "Width")->GetInstance(), stand.instance.get());
    EXPECT_EQ(MakeElement<TPropertyModel>()->GetInstance(), nullptr);
}

TEST(TModelLink, SourceLinkFromAnElementModelWritesItsInstanceIntoAProperty)
{
    Modelled<TProbeOwnerEntity> source("Zdroj");
    Modelled<TProbeTool> target("Cíl");
    TPropertyModel* partner = NewProperty(*target.model, "Partner");
    partner->SetPropertyStringByName("NewSourceLink", std::to_string(kernel::HandleOf(source.model)));
    EXPECT_FALSE(partner->GetNoLinks());
    auto* link = static_cast<TModelLink*>(partner->GetLinks()->Get(0));
    // The model that receives NewSourceLink becomes the destination, the one named by the handle
    // the source.
    EXPECT_EQ(link->GetSource(), source.model);
    EXPECT_EQ(link->GetDestination(), partner);
    // An element model as source stands for its whole instance, so the property receives a pointer
    // to the object, not a text.
    link->Link();
    EXPECT_EQ(target.instance->partner, source.instance.get());
}

TEST(TModelLink, DestinationLinkCopiesAPropertyText)
{
    Modelled<TProbeTool> from("Od");
    Modelled<TProbeTool> to("Do");
    from.instance->label = "Borovice";
    TPropertyModel* label = NewProperty(*from.model, "Label");
    // Called on the source side this time: label is the source and the argument the destination,
    // while the link still hangs under label.
    label->SetNewDestinationLink(NewProperty(*to.model, "Label"));
    auto* link = static_cast<TModelLink*>(label->GetLinks()->Get(0));
    EXPECT_EQ(link->GetSource(), label);
    link->Link();
    EXPECT_EQ(to.instance->label, "Borovice");
}

TEST(TModelLink, ElementModelDestinationTakesTheSourceInstanceAsAChildOnce)
{
    Modelled<TProbeOwnerEntity> part("Díl");
    Modelled<TProbeOwnerEntity> whole("Celek");
    whole.model->SetNewSourceLink(part.model);
    auto* link = static_cast<TModelLink*>(whole.model->GetLinks()->Get(0));
    link->Link();
    // The second run finds the part already held and adds no second slot. The part sits at index 1
    // because the model of whole is at 0.
    link->Link();
    EXPECT_EQ(whole.instance->GetClassCount(TProbeOwnerEntity::StaticClass()), 1);
    EXPECT_EQ(whole.instance->IndexOf(part.instance.get()), 1);
    // part.instance is still owned by its own pointer. The stands are destroyed in reverse order,
    // whole before part, and whole would otherwise free the part as its child.
    whole.instance->RemoveElement(part.instance.get());

    // A plain element (it records no owners) is never taken by a second holder.
    Modelled<TNameEntity> plain("Prostý");
    whole.model->GetLinks()->FreeAll();
    whole.model->SetNewSourceLink(plain.model);
    static_cast<TModelLink*>(whole.model->GetLinks()->Get(0))->Link();
    EXPECT_LT(whole.instance->IndexOf(plain.instance.get()), 0);
}

TEST(TModelLink, UnresolvableLinksDoNothing)
{
    Modelled<TProbeTool> target("Cíl");
    auto loose = MakeElement<TElementModel>(); // attached to nothing: no instance
    TPropertyModel* width = NewProperty(*target.model, "Width");
    width->SetNewSourceLink(loose.get());
    width->SetNewSourceLink(nullptr);      // ignored
    width->SetNewDestinationLink(nullptr); // ignored
    // A source without an instance still gets its link; only the two null calls leave none.
    ASSERT_EQ(width->GetLinks()->ElementsCount(), 1);
    target.instance->width = 5;
    width->LinkAll();
    EXPECT_EQ(target.instance->width, 5);

    auto empty = MakeElement<TSourceModelLink>();
    empty->Link();
    EXPECT_EQ(empty->GetSource(), nullptr);
    EXPECT_EQ(empty->GetDestination(), nullptr);
}

TEST(TModelLink, LinkToReplacesWhatTheLinkHolds)
{
    // Declared before link to outlive it: destroying link frees the second probe, which still
    // reports to the log.
    probes::DeathLog log;
    auto link = MakeElement<TDestinationModelLink>();
    auto* first = probes::Named<TProbeOwnerEntity>("první", &log);
    link->LinkTo(first);
    auto* second = probes::Named<TProbeOwnerEntity>("druhý", &log);
    link->LinkTo(second);
    EXPECT_TRUE(log.Died(first));
    EXPECT_EQ(link->GetTarget(), second);
    EXPECT_EQ(link->ElementsCount(), 1);
}
